// Browse speed: one single-line scroll step and one whole-page redraw, on a small and on a
// very large main buffer; both must cost the same whatever the buffer's size.
#include <benchmark/benchmark.h>

#include <string>

#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "containers/program_lists.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/headless/headless.h"
#include "platform/presenter.h"
#include "screen/console.h"
#include "screen/layout.h"

namespace {

// A fresh browse screen over a buffer of n lines of typical length, drawn at the top.
void setup_browse(int64_t n) {
  headless_reset();
  console_reset();
  settings_reset();
  program_lists_reset();
  document_reset();
  browse_state_reset();
  settings.colour_mode = 1;
  layout_init();
  shared.hint_line = std::string(80, '=');
  doc.status_line = std::string(80, ' ');
  for (int64_t i = 1; i <= n; ++i)
    list_append(
        arg_new_str("line " + std::to_string(i) + " of the benchmark buffer, some ordinary text\n"),
        0, doc.lines);
  doc.line_count = n;
  doc.loaded = 1;
  doc.short_file = n < 23 ? 1 : 0;
  browse.top_line = 1;
  draw_screen_frame();
  draw_page(browse.top_line);
  position_report();
}

void BM_ScrollStepDown(benchmark::State& state) {
  const int64_t n = state.range(0);
  setup_browse(n);
  for (auto _ : state) {
    if (browse.top_line + kPageRows - 1 >= n) {  // back to the top without a redraw
      browse.top_line = 1;
    }
    browse.top_line = scroll_by_key(Key::Down, 1, browse.top_line);
    present_flush();  // as the browse loop does before it looks at the keyboard
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PageRedraw(benchmark::State& state) {
  const int64_t n = state.range(0);
  setup_browse(n);
  browse.top_line = n / 2;
  for (auto _ : state) {
    window_clear(text_window);
    draw_page(browse.top_line);
    position_report();
    present_flush();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ScrollStepDown)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_PageRedraw)->Arg(1000)->Arg(1000000);

}  // namespace
