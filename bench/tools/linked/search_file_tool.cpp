// search_file_tool FILE WORD [--mark | --scan | --back]: loads FILE as start-up does, then runs
// the search command on the headless platform with WORD typed at the prompt and the answers
// scripted (search only, or search and mark with no pause), and prints the time from Enter to
// the end of the search. --scan times the forward scan of the whole buffer alone (from line 1),
// --back the backward scan that N makes (from below the last line). After a search it also
// prints the resident memory (VmRSS, MiB). Used by bench/run.sh.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "document/document.h"
#include "session.h"

namespace {
// The resident memory now, in MiB (-1 when /proc does not tell).
long resident_mib() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6)) / 1024;
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_file_tool FILE WORD [--mark | --scan | --back]\n");
    return 2;
  }
  const bool mark = argc > 3 && std::strcmp(argv[3], "--mark") == 0;
  const bool scan = argc > 3 && std::strcmp(argv[3], "--scan") == 0;
  const bool back = argc > 3 && std::strcmp(argv[3], "--back") == 0;
  if (!load_session(argv[1])) return 1;
  if (scan || back) {
    const BlockList blocks{{argv[2]}};
    auto t0 = std::chrono::steady_clock::now();
    const int64_t found = search_take(back ? search_lines_before(blocks, doc.lines->count + 1)
                                           : search_lines(blocks, browse.top_line));
    auto t1 = std::chrono::steady_clock::now();
    std::printf("search_s %.4f lines %lld found %lld\n",
                std::chrono::duration<double>(t1 - t0).count(),
                static_cast<long long>(doc.lines->count), static_cast<long long>(found));
    return 0;
  }
  auto t0 = std::chrono::steady_clock::now();
  run_search(argv[2], mark);
  auto t1 = std::chrono::steady_clock::now();
  int64_t marked = 0;
  for (ListItem it = list_head(doc.lines); it; it = item_next(it))
    marked += item_flag(it);
  std::printf("search_s %.4f lines %lld marked %lld rss_mib %ld\n",
              std::chrono::duration<double>(t1 - t0).count(),
              static_cast<long long>(doc.lines->count), static_cast<long long>(marked),
              resident_mib());
  return 0;
}
