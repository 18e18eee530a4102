// search_file_tool FILE WORD [--mark]: loads FILE as start-up does, then runs the search command
// on the headless platform with WORD typed at the prompt and the answers scripted (search only,
// or search and mark with no pause), and prints the time from Enter to the end of the search.
// Used by bench/run.sh.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "session.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_file_tool FILE WORD [--mark]\n");
    return 2;
  }
  const bool mark = argc > 3 && std::strcmp(argv[3], "--mark") == 0;
  if (!load_session(argv[1])) return 1;
  auto t0 = std::chrono::steady_clock::now();
  run_search(argv[2], mark);
  auto t1 = std::chrono::steady_clock::now();
  int64_t marked = 0;
  for (ListItem it = list_head(main_buffer); it; it = item_next(it)) marked += item_flag(it);
  std::printf("search_s %.4f lines %lld marked %lld\n", std::chrono::duration<double>(t1 - t0).count(),
              static_cast<long long>(main_buffer->count), static_cast<long long>(marked));
  return 0;
}
