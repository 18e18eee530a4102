// memory_steps_tool FILE ABSENT MARKER: loads FILE as start-up does, then goes through the steps
// of a session on the headless platform (End, a search for ABSENT, a search-and-mark of MARKER
// without pauses, a redraw of the page) and prints the resident memory after each step, and the
// peak, in MiB: "open_mib N end_mib N search_mib N mark_mib N redraw_mib N peak_mib N".
// Used by bench/run.sh.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "browser/page.h"
#include "session.h"

namespace {
// A field of /proc/self/status ("VmRSS", "VmHWM") in MiB.
long status_mib(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(f, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::stol(line.substr(n + 1)) / 1024;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: memory_steps_tool FILE ABSENT MARKER\n");
    return 2;
  }
  if (!load_session(argv[1])) return 1;
  draw_page(browse.top_line);
  const long open = status_mib("VmRSS");

  browse.top_line = scroll_by_key(Key::End, 1, browse.top_line);
  const long end = status_mib("VmRSS");

  browse.top_line = 1;
  run_search(argv[2], false);
  const long search = status_mib("VmRSS");

  browse.top_line = 1;
  run_search(argv[3], true);
  const long mark = status_mib("VmRSS");

  window_clear(text_window);
  draw_page(browse.top_line);
  const long redraw = status_mib("VmRSS");
  std::printf("open_mib %ld end_mib %ld search_mib %ld mark_mib %ld redraw_mib %ld peak_mib %ld\n",
              open, end, search, mark, redraw, status_mib("VmHWM"));
  return 0;
}
