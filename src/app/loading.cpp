// The lines of a load that goes on behind the browser: taken into the text as they come (the
// status line's count and sign, the page when it had rows to fill), and waited for by the
// commands that need them.
#include "app/loading.h"

#include <algorithm>

#include "app/startup.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/loader.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/layout.h"

namespace {
constexpr int64_t kWaitWordMicros = 150'000;

struct Shown {
  int64_t count = -1;        // the count the status line shows
  bool growing = false;      // and its sign
  int64_t drawn_lines = 0;   // the lines there were when the page was last drawn
};
Shown shown;

}  // namespace

void take_loaded_lines() {
  // Nothing to take, and the status line already tells the whole count: it is left as it is
  // (a filtered view writes a line of its own).
  if (!load_running() && !shown.growing) return;
  if (load_running()) load_take();
  const int64_t changed = load_changed_from();
  const bool growing = load_running();
  if (doc.line_count == shown.count && growing == shown.growing && changed == 0) return;
  shown.count = doc.line_count;
  shown.growing = growing;
  doc.status_line = make_status_line(settings.file_name, doc.line_count, growing);
  if (browse.screen_drawn == 0) return;
  draw_status_line();
  if (doc.short_file && doc.lines->count >= browse.page_rows + 1) doc.short_file = 0;
  if ((shown.drawn_lines < browse.top_line + browse.page_rows &&
       doc.lines->count > shown.drawn_lines) ||
      (changed > 0 && changed < browse.top_line + browse.page_rows)) {
    // The page is drawn whole again from its first row (the cursor is wherever the last
    // drawing left it).
    window_clear(text_window);
    browse.top_line = draw_page(browse.top_line);
  }
  shown.drawn_lines = doc.lines->count;
}

void show_followed_lines(int64_t changed_from, bool dropped) {
  if (changed_from == 0 && !dropped) return;
  shown.count = doc.line_count;
  shown.growing = load_running();
  doc.status_line = make_status_line(settings.file_name, doc.line_count, shown.growing);
  if (browse.screen_drawn == 0) return;
  const int64_t n = doc.lines->count;
  if (dropped) {
    // Lines went: the whole screen is drawn again (a text now shorter than a page is shown
    // as one), from the end when the page was past it.
    if (browse.top_line + browse.page_rows - 1 > n)
      browse.top_line = std::max<int64_t>(1, n - browse.page_rows + 1);
    browse.screen_drawn = 0;
    shown.drawn_lines = n;
    return;
  }
  draw_status_line();
  if (doc.short_file && n >= browse.page_rows + 1) doc.short_file = 0;
  if (changed_from <= browse.top_line + browse.page_rows - 1) {
    window_clear(text_window);
    browse.top_line = draw_page(browse.top_line);
  }
  shown.drawn_lines = n;
}

namespace {
// While the load goes on, waiting for lines shows "Please Wait - Processing Command" on the
// message row after a moment; Ctrl-C (taken here) stops the wait.
int64_t wait_started = 0;
bool wait_told = false;
bool give_up_waiting() {
  if (!wait_told && clock_micros() - wait_started >= kWaitWordMicros) {
    window_clear(message_window);
    con_write("Please Wait - Processing Command");
    present_flush();
    wait_told = true;
  }
  if (key_waiting() != Key::Break) return false;
  read_key_quiet(EchoAfter::On);
  return true;
}

}  // namespace

// Waits for the first n lines of the text (while the load goes on, and until Ctrl-C): the
// command that needs them then works on the lines there are.
void need_lines(int64_t n) {
  if (!load_running() || doc.lines->count >= n) return;
  wait_started = clock_micros();
  wait_told = false;
  load_wait(n, give_up_waiting);
  take_loaded_lines();
  if (wait_told) position_report();
}

void loading_reset() {
  // The status line as start-up made it shows the count there is now.
  shown = Shown{doc.line_count, load_running(), doc.lines ? doc.lines->count : 0};
}
