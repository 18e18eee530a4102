// Loading figures: the loader on a log-like file (QS_BENCH_FILE, else a 100 MiB file generated
// into ${QS_BENCH_DATA:-/tmp/qs-bench}), against a plain count of its line feeds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "containers/list.h"
#include "containers/program_lists.h"
#include "core/settings.h"
#include "loader/loader.h"
#include "loader/bytes.h"
#include "tools/gen_log.h"

namespace {

// QS_BENCH_FILE wins and is returned unchecked. Otherwise the path of the generated file is
// returned, and the file is written first unless a usable one is there. Only the size is set in
// the generator's options, so each new file holds the same bytes.
std::string bench_file() {
  if (const char* f = std::getenv("QS_BENCH_FILE")) return f;
  const char* d = std::getenv("QS_BENCH_DATA");
  std::string dir = d ? d : "/tmp/qs-bench";
  std::string path = dir + "/100m-lf.log";
  struct stat sb;
  // The size alone decides on reuse: a file of exactly 104857600 bytes (100 << 20) is kept, one of
  // another length, as a broken-off run leaves, is written anew. After a change to the generator
  // the old file must be removed by hand.
  if (stat(path.c_str(), &sb) == 0 && sb.st_size == (100 << 20)) return path;
  std::string cmd = "mkdir -p '" + dir + "'";
  // A failed mkdir is only reported; the fopen below decides whether the run can go on.
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", dir.c_str());
  GenLogOptions o;
  o.size = 100u << 20;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  LogGenerator(o).run([&](const char* p, size_t n) { std::fwrite(p, 1, n, f); });
  std::fclose(f);
  return path;
}

// The file's bytes, mapped and read once, so that the figures are the loader's own work.
struct Bytes {
  const char* data = nullptr;
  size_t size = 0;
  Bytes() {
    std::string path = bench_file();
    int fd = open(path.c_str(), O_RDONLY);
    struct stat sb;
    if (fd < 0 || fstat(fd, &sb) != 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
    size = static_cast<size_t>(sb.st_size);
    // MAP_POPULATE brings the pages in here, so that their first reading does not fall into a
    // timed pass.
    data =
        static_cast<const char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0));
    // The mapping outlives its descriptor and stays until the process ends.
    close(fd);
  }
};
// Built on the first call and shared from then on; callers fetch it before their timed loop, so
// generating and mapping the file are not measured.
const Bytes& bytes() {
  static Bytes b;
  return b;
}

void BM_CountLineFeeds(benchmark::State& state) {
  const Bytes& b = bytes();
  for (auto _ : state) {
    size_t n = 0;
    // Each hit moves p one past the feed. For "a\nb\n" p goes from offset 0 to 2 to 4; the search
    // of the 0 bytes left returns null and n stays 2.
    for (const char* p = b.data;
         (p = static_cast<const char*>(std::memchr(p, '\n', b.data + b.size - p))); ++p)
      ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}
BENCHMARK(BM_CountLineFeeds)->Unit(benchmark::kMillisecond);

// The loader on bytes in memory; arguments: seven_bit, expand_tabs.
void BM_LoadBytes(benchmark::State& state) {
  const Bytes& b = bytes();
  loader::Options opt;
  opt.seven_bit = state.range(0) != 0;
  opt.expand_tabs = state.range(1) != 0;
  int64_t lines = 0;
  for (auto _ : state) {
    // A new list and a new feed for each pass, so that every pass does the whole load.
    List* list = list_new();
    loader::BlockFeed feed(b.data, b.size);
    benchmark::DoNotOptimize(loader::load_feed(feed, list, opt));
    // Taken before list_free, as the list cannot be read afterwards.
    lines = list->count;
    state.PauseTiming();
    list_free(list);
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}
BENCHMARK(BM_LoadBytes)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The same in stretches on threads, as load_file takes a big file; argument: the stretches.
void BM_LoadBytesParallel(benchmark::State& state) {
  const Bytes& b = bytes();
  loader::Options opt;
  for (auto _ : state) {
    List* list = list_new();
    benchmark::DoNotOptimize(
        loader::load_parallel(b.data, b.size, list, opt, static_cast<int>(state.range(0))));
    state.PauseTiming();
    list_free(list);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}
// The library goes by the CPU time of the benchmark's own thread unless told otherwise, which
// would leave out the work of the loader's threads; hence the wall clock.
BENCHMARK(BM_LoadBytesParallel)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The byte-by-byte loader, for comparison.
void BM_LoadReference(benchmark::State& state) {
  const Bytes& b = bytes();
  loader::Options opt;
  for (auto _ : state) {
    List* list = list_new();
    loader::BlockFeed feed(b.data, b.size);
    benchmark::DoNotOptimize(loader::load_reference(feed, list, opt));
    state.PauseTiming();
    list_free(list);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size));
}
// The number of passes is fixed at two instead of being worked out by the library.
BENCHMARK(BM_LoadReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// load_file as start-up calls it: open, map, load, give pages back.
void BM_LoadFile(benchmark::State& state) {
  std::string path = bench_file();
  for (auto _ : state) {
    state.PauseTiming();
    // The resets come before the settings below, so they cannot undo them, and run with the clock
    // stopped.
    settings_reset();
    program_lists_reset();
    loader_reset();
    settings.file_name = path;
    settings.quiet_start = 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(load_file());
  }
  settings_reset();
  program_lists_reset();
  loader_reset();
  struct stat sb;
  stat(path.c_str(), &sb);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sb.st_size);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();  // the work is on threads

}  // namespace
