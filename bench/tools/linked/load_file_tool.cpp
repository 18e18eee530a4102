// load_file_tool FILE [-7] [-t] [-jN]: loads FILE with the program's loader (as start-up does,
// with seven_bit_mode for -7, tabs kept for -t, in N stretches for -jN; FILE "-" is standard
// input), prints the time the load took, the line count, the peak resident memory, the address
// space at its peak and after the load (VmPeak, VmSize) and the processors the loader may use,
// and exits. Used by bench/run.sh.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "containers/list.h"
#include "containers/program_lists.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/loader.h"
#include "loader/internal.h"
#include "platform/cpus.h"

namespace {
// A "Name:  N kB" figure of /proc/self/status, in KiB.
long status_kib(const char* name) {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.compare(0, std::strlen(name), name) == 0 && line[std::strlen(name)] == ':')
      return std::atol(line.c_str() + std::strlen(name) + 1);
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: load_file_tool FILE [-7] [-t] [-a]\n");
    return 2;
  }
  settings_reset();
  program_lists_reset();
  loader_reset();
  settings.file_name = argv[1];
  if (std::strcmp(argv[1], "-") == 0) settings.read_stdin = 1;
  settings.quiet_start = 1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "-7") == 0) settings.seven_bit_mode = 1;
    if (std::strcmp(argv[i], "-t") == 0) settings.expand_tabs = 0;
    if (std::strcmp(argv[i], "-a") == 0) settings.byte_glyphs = 1;
    if (std::strncmp(argv[i], "-j", 2) == 0) loader::parallel_parts = std::atoi(argv[i] + 2);
  }
  auto t0 = std::chrono::steady_clock::now();
  int ok = load_file();
  auto t1 = std::chrono::steady_clock::now();
  // Shows the first page, as the program does next: its lines come back from the page cache.
  LineBuffer buf;
  size_t bytes = 0;
  int n = 0;
  for (ListItem it = list_head(doc.lines); it && n < 22; it = item_next(it), ++n)
    bytes += item_text(it, buf).size();
  auto t2 = std::chrono::steady_clock::now();
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf(
      "result %d lines %lld load_s %.4f first_page_s %.6f peak_rss_kib %ld first_page_bytes %zu"
      " vm_peak_kib %ld vm_size_kib %ld cpus %d\n",
      ok, static_cast<long long>(doc.line_count),
      std::chrono::duration<double>(t1 - t0).count(),
      std::chrono::duration<double>(t2 - t1).count(), ru.ru_maxrss, bytes, status_kib("VmPeak"),
      status_kib("VmSize"), usable_cpus());
  return ok ? 0 : 1;
}
