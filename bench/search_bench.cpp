// Search speed over a large main buffer: an absent pattern scans every line.
//
// The buffer is built as the loader builds it: the text in one block of memory and one view
// record per line. QS_BENCH_MB sets the text's size (100 MiB unless given); QS_BENCH_DUMP names
// a file to write the text to, for a comparison with other tools on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "browser/state.h"
#include "containers/argument.h"
#include "containers/list.h"
#include "containers/program_lists.h"
#include "core/settings.h"
#include "document/document.h"
#include "search/search.h"

namespace {
struct BigBuffer {
  std::string text;
  int64_t lines = 0;
};

// Lines of 20 to 79 columns made of common words; every owned_every-th line is an owned text
// (as a tab-expanded line would be), the others are views.
const BigBuffer& big_buffer(int owned_every) {
  static BigBuffer big;
  static int built_for = -1;
  if (built_for == owned_every) return big;
  settings_reset();
  program_lists_reset();
  document_reset();
  big = BigBuffer{};
  const char* mb = std::getenv("QS_BENCH_MB");
  const size_t size = static_cast<size_t>(mb ? std::atol(mb) : 100) << 20;
  static const char* kWords[] = {"the",     "search", "of",     "a",    "line", "and",
                                 "text",    "buffer", "file",   "with", "to",   "in",
                                 "is",      "for",    "marked", "page", "on",   "screen",
                                 "pattern", "block",  "it",     "that", "view"};
  std::mt19937 rng(42);
  big.text.reserve(size + 100);
  while (big.text.size() < size) {
    size_t want = 20 + rng() % 60;
    size_t start = big.text.size();
    while (big.text.size() - start < want) {
      if (big.text.size() > start) big.text.push_back(' ');
      big.text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    }
    if (big.text.size() - start > 79) big.text.resize(start + 79);
    while (big.text.back() == ' ')
      big.text.pop_back();
    big.text.push_back('\n');
  }
  list_set_source(doc.lines, big.text.data());
  size_t off = 0;
  while (off < big.text.size()) {
    size_t nl = big.text.find('\n', off);
    ++big.lines;
    if (owned_every && big.lines % owned_every == 0)
      list_append(arg_new_str(std::string_view(big.text).substr(off, nl - off + 1)), 0,
                  doc.lines);
    else
      list_append_view(doc.lines, static_cast<int64_t>(off), static_cast<int>(nl - off + 1),
                       false, 0);
    off = nl + 1;
  }
  doc.line_count = doc.lines->count;
  if (const char* dump = std::getenv("QS_BENCH_DUMP")) {
    if (FILE* f = std::fopen(dump, "wb")) {
      std::fwrite(big.text.data(), 1, big.text.size(), f);
      std::fclose(f);
    }
  }
  built_for = owned_every;
  return big;
}

// Forward from the first line (S, n), or backward from below the last line (N).
void run_search(benchmark::State& state, const BlockList& blocks, int owned_every,
                bool backward = false) {
  const BigBuffer& big = big_buffer(owned_every);
  for (auto _ : state) {
    const ScanResult scan =
        backward ? search_lines_before(blocks, doc.lines->count + 1) : search_lines(blocks, 1);
    const bool found = scan.hit.has_value();
    benchmark::DoNotOptimize(found);
    if (found) state.SkipWithError("the pattern was found");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(big.text.size()));
  state.counters["lines"] = static_cast<double>(big.lines);
}

// A word that does not occur: the scan of the file's bytes decides.
void BM_AbsentWord(benchmark::State& state) { run_search(state, BlockList{{"quillscroll"}}, 0); }
// The same backward, as N scans: as fast per byte as forward.
void BM_AbsentWordBackward(benchmark::State& state) {
  run_search(state, BlockList{{"quillscroll"}}, 0, true);
}
// Two words joined by a blank, the first letters common in the text.
void BM_AbsentPhrase(benchmark::State& state) { run_search(state, BlockList{{"the searched"}}, 0); }
// The first block occurs on most lines; the second never: every such line is matched whole.
void BM_CommonFirstBlock(benchmark::State& state) {
  run_search(state, BlockList{{"the", "*", "quillscroll"}}, 0);
}
void BM_CommonFirstBlockBackward(benchmark::State& state) {
  run_search(state, BlockList{{"the", "*", "quillscroll"}}, 0, true);
}
// One line in a hundred is an owned text, matched on its own.
void BM_AbsentWordSomeOwnedLines(benchmark::State& state) {
  run_search(state, BlockList{{"quillscroll"}}, 100);
}
}  // namespace

BENCHMARK(BM_AbsentWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsentWordBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsentPhrase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommonFirstBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommonFirstBlockBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsentWordSomeOwnedLines)->Unit(benchmark::kMillisecond);
