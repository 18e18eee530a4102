// memory_steps_tool FILE ABSENT MARKER: loads FILE as start-up does, then goes through the steps
// of a session on the headless platform (End, a search for ABSENT, a search-and-mark of MARKER
// without pauses, a redraw of the page) and prints the resident memory after each step, and the
// peak, in MiB: "open_mib N end_mib N search_mib N mark_mib N redraw_mib N peak_mib N".
// Used by bench/run.sh.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/loader.h"
#include "app/settings.h"
#include "app/shared_strings.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "platform/headless/headless.h"
#include "screen/layout.h"
#include "search/search.h"

namespace {
// A field of /proc/self/status ("VmRSS", "VmHWM") in MiB.
long status_mib(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(f, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1)) / 1024;
  return -1;
}

void type_search(const char* word, bool mark) {
  for (const char* p = word; *p; ++p) headless_push_word(static_cast<unsigned char>(*p));
  headless_push_word(13);             // Enter: the pattern
  headless_push_word(13);             // Enter: "Is this OK? [Y/n]"
  if (mark) headless_push_word('N');  // "Pause between Hits? [Y/n]": no
  for (int i = 0; i < 4; ++i) headless_push_word(' ');
  try {
    search_command(mark ? 1 : 0);
  } catch (const HeadlessExit&) {
  }
  headless.keys.clear();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: memory_steps_tool FILE ABSENT MARKER\n");
    return 2;
  }
  headless_reset();
  settings_reset();
  loader_reset();
  settings.file_name = argv[1];
  settings.quiet_start = 1;
  settings.colour_mode = 1;
  if (!load_file()) return 1;
  settings.file_loaded = 1;
  settings.short_file = main_buffer->count < 23;
  shared.hint_line = std::string(80, '=');
  layout_init();
  browse.top_line = 1;
  browse.top_item = list_head(main_buffer);
  draw_page();
  const long open = status_mib("VmRSS");

  scroll_by_key(Key::End, 1);
  const long end = status_mib("VmRSS");

  browse.top_line = 1;
  browse.top_item = list_head(main_buffer);
  type_search(argv[2], false);
  const long search = status_mib("VmRSS");

  browse.top_line = 1;
  browse.top_item = list_head(main_buffer);
  type_search(argv[3], true);
  const long mark = status_mib("VmRSS");

  window_clear(text_window);
  draw_page();
  const long redraw = status_mib("VmRSS");
  std::printf("open_mib %ld end_mib %ld search_mib %ld mark_mib %ld redraw_mib %ld peak_mib %ld\n", open, end, search,
              mark, redraw, status_mib("VmHWM"));
  return 0;
}
