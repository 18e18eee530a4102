// The parallel loader against the byte-by-byte loader: identical lines, flags and results for
// any number of threads and any size of the chunks they take, whatever carries from one chunk
// into the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "loader/internal.h"
#include "loader/support.h"
#include "support/harness.h"

namespace {

LoadedLines load_in_parts(std::string_view bytes, const loader::Options& opt, int parts,
                          const loader::ParallelHooks* hooks = nullptr) {
  List* list = list_new();
  int r = loader::load_parallel(bytes.data(), bytes.size(), list, opt, parts, hooks);
  LoadedLines l = lines_of(list, r);
  list_free(list);
  return l;
}

// The chunk sizes the threads take in the tests: as chosen (one chunk for a small text), and
// small ones whose nominal ends fall anywhere (within a line, a UTF-8 character, a CR LF or a
// colour sequence), moved to the next piece start.
constexpr size_t kChunkSizes[] = {0, 1, 7, 64, 333};

struct ChunkBytes {
  explicit ChunkBytes(size_t n) { loader::steal_chunk_bytes = n; }
  ~ChunkBytes() { loader::steal_chunk_bytes = 0; }
};

void expect_same(const LoadedLines& ref, const LoadedLines& got, const std::string& ctx) {
  ASSERT_EQ(ref.result, got.result) << ctx;
  ASSERT_EQ(ref.texts.size(), got.texts.size()) << ctx;
  for (size_t i = 0; i < ref.texts.size(); ++i) {
    ASSERT_EQ(shown(ref.texts[i]), shown(got.texts[i])) << ctx << " line " << i + 1;
    ASSERT_EQ(ref.flags[i], got.flags[i]) << ctx << " line " << i + 1;
    ASSERT_EQ(ref.continues[i], got.continues[i]) << ctx << " line " << i + 1;
  }
}

void expect_same_with(const std::string& bytes, const loader::Options& opt,
                      const std::string& what) {
  LoadedLines ref = load_with(bytes, opt, true);
  for (size_t chunk : kChunkSizes) {
    ChunkBytes set(chunk);
    // As many threads as chosen, some or more than the chunks; small chunks on a few.
    for (int parts : chunk == 0 ? std::vector<int>{2, 3, 7, 16} : std::vector<int>{4}) {
      LoadedLines got = load_in_parts(bytes, opt, parts);
      ASSERT_NO_FATAL_FAILURE(expect_same(ref, got,
                                          what + " parts=" + std::to_string(parts) +
                                              " chunk=" + std::to_string(chunk) +
                                              " seven_bit=" + std::to_string(opt.seven_bit) +
                                              " expand_tabs=" + std::to_string(opt.expand_tabs) +
                                              " utf8=" + std::to_string(opt.utf8) +
                                              " colours=" + std::to_string(opt.colours)));
    }
  }
}

void expect_same_as_reference(const std::string& bytes, const std::string& what) {
  for (int seven = 0; seven <= 1; ++seven)
    for (int expand = 0; expand <= 1; ++expand)
      ASSERT_NO_FATAL_FAILURE(expect_same_with(bytes, load_options(seven, expand), what));
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

TEST(LoaderParallel, CarriedStateIsLoadedAgain) {
  const std::string k79(79, 'a');
  // Only lines of exactly 79 columns: every stretch starts after a dropped empty remainder.
  expect_same_as_reference(repeat(k79 + "\n", 200), "79-column lines");
  expect_same_as_reference(repeat(std::string(158, 'b') + "\r\n", 100), "158-column lines");
  // Underlining switched on in one stretch and off in a later one.
  expect_same_as_reference(repeat("plain line\n", 300) + "\x13" + repeat("under lined\n", 300) +
                               "\x13" + repeat("plain again\n", 300),
                           "underlining across stretches");
}

TEST(LoaderParallel, TheFirstEndOrFaultInOrderDecides) {
  const std::string lines = repeat("some ordinary text here\n", 400);
  // The file ends at a ^Z line start in the second stretch: a fault after it does not count.
  expect_same_as_reference(lines + "\x1A" + lines + "bad\x1B\x80\n" + lines, "end before a fault");
  // A fault in the middle: the lines before it stay.
  expect_same_as_reference(lines + "bad\x1B\x80\n" + lines + "\x1A" + lines, "fault before an end");
  expect_same_as_reference(lines, "plain");
  expect_same_as_reference("", "empty");
  expect_same_as_reference("x", "one byte");
}

TEST(LoaderParallel, GeneratedFiles) {
  std::mt19937_64 rng(4242);
  const std::string pieces[] = {"word ",
                                "_\bu",
                                "\t",
                                "\x13",
                                "\x02",
                                "x\by",
                                "\r\n",
                                "\n",
                                "\n",
                                "\n",
                                "\x1B[0m",
                                "\xE9",
                                std::string(79, 'c'),
                                std::string(30, ' '),
                                "\r"};
  for (int i = 0; i < 60; ++i) {
    std::string bytes;
    size_t target = 500 + rng() % 6000;
    while (bytes.size() < target) {
      unsigned r = static_cast<unsigned>(rng() % 100);
      if (r < 60)
        bytes += pieces[0];
      else if (r < 80)
        bytes += pieces[7];
      else
        bytes += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
      if (rng() % 5000 == 0) bytes += '\x1A';
    }
    ASSERT_NO_FATAL_FAILURE(expect_same_as_reference(bytes, "file " + std::to_string(i)));
  }
}

// Chunk edges near every kind of byte: UTF-8 characters of two to four bytes and wide ones, CR
// LF, colour sequences (kept and drawn), tabs, long lines cut at 79 columns; read as UTF-8 and
// byte per glyph, colours kept or not.
TEST(LoaderParallel, ChunkEdgesAnywhere) {
  std::mt19937_64 rng(77);
  const std::string pieces[] = {"w ",        kE,        kWide,     kMark,     kBox,
                                kGothic,     "\r\n",    "\n",      "\x1B[1;31m", "\x1B[0m",
                                "\x1B[38;5;200m", "\t", std::string(79, 'c'), "\xE4\xB8", "_\bu"};
  for (int i = 0; i < 12; ++i) {
    std::string bytes;
    const size_t target = 300 + rng() % 3000;
    while (bytes.size() < target) {
      const unsigned r = static_cast<unsigned>(rng() % 100);
      bytes += r < 40 ? pieces[0] : r < 55 ? pieces[7] : pieces[rng() % std::size(pieces)];
    }
    for (bool utf8 : {false, true})
      for (bool colours : {false, true}) {
        loader::Options opt = load_options(false, true, utf8);
        opt.colours = colours;
        ASSERT_NO_FATAL_FAILURE(expect_same_with(bytes, opt, "file " + std::to_string(i)));
      }
  }
}

// Stopped while the threads work: the lines joined are the file's first ones, each whole and as
// the reference made them, and the load ends as at the end of the input.
TEST(LoaderParallel, AStopKeepsTheLinesBeforeIt) {
  const std::string bytes = repeat("a line of text that is long enough to matter\n", 40000);
  const LoadedLines ref = load_with(bytes, load_options(false, true), true);
  for (size_t chunk : {size_t{1} << 10, size_t{64} << 10}) {
    ChunkBytes set(chunk);
    std::atomic<bool> stop{false};
    std::atomic<int> reports{0};
    struct Ctx {
      std::atomic<bool>* stop;
      std::atomic<int>* reports;
    } ctx{&stop, &reports};
    loader::ParallelHooks hooks;
    hooks.release = [](void* c, size_t, size_t) {  // once after each chunk
      auto* x = static_cast<Ctx*>(c);
      if (++*x->reports == 20) x->stop->store(true);
    };
    hooks.ctx = &ctx;
    hooks.page = 1;
    hooks.every = 4096;
    hooks.stop = &stop;
    LoadedLines got = load_in_parts(bytes, load_options(false, true), 4, &hooks);
    EXPECT_EQ(1, got.result);
    EXPECT_LT(got.texts.size(), ref.texts.size()) << "chunk=" << chunk;
    for (size_t i = 0; i < got.texts.size(); ++i)
      ASSERT_EQ(ref.texts[i], got.texts[i]) << "chunk=" << chunk << " line " << i + 1;
  }
}

// A file long enough that each stretch takes its records' room in one step (and the whole load
// in several, where the guess falls short): the same lines, whole, trickled or in parts.
TEST(LoaderParallel, LongFilesInRecordSpaces) {
  std::mt19937_64 rng(99);
  std::string bytes;
  while (bytes.size() < (size_t{5} << 20)) {
    const unsigned r = static_cast<unsigned>(rng() % 100);
    if (r < 70)
      bytes += std::string(rng() % 30, 'a' + static_cast<char>(rng() % 26)) + "\n";
    else if (r < 80)
      bytes += "\n";
    else if (r < 90)
      bytes += std::string(60 + rng() % 200, 'w') + "\n";
    else if (r < 95)
      bytes += "tab\there\r\n";
    else
      bytes += "caf\xC3\xA9 \xE4\xB8\xAD\n";
  }
  for (bool utf8 : {false, true}) {
    loader::Options opt = load_options(false, true, utf8);
    LoadedLines ref = load_with(bytes, opt, true);
    ASSERT_GT(ref.texts.size(), size_t{1} << 17);
    LoadedLines whole = load_with(bytes, opt, false);
    LoadedLines parts = load_in_parts(bytes, opt, 5);
    LoadedLines small = [&] {
      ChunkBytes set(size_t{100} << 10);
      return load_in_parts(bytes, opt, 5);
    }();
    for (const LoadedLines* got : {&whole, &parts, &small}) {
      ASSERT_EQ(ref.result, got->result);
      ASSERT_EQ(ref.texts.size(), got->texts.size());
      for (size_t i = 0; i < ref.texts.size(); ++i) {
        ASSERT_EQ(ref.texts[i], got->texts[i]) << "line " << i + 1 << " utf8=" << utf8;
        ASSERT_EQ(ref.flags[i], got->flags[i]) << "line " << i + 1;
      }
    }
  }
}

struct Reported {
  std::mutex m;
  std::vector<std::pair<size_t, size_t>> released;
  int ticks = 0;
};

TEST(LoaderParallel, GivesBackWholePagesOnceEach) {
  std::string bytes = repeat("a line of text that is long enough to matter\n", 40000);
  Reported rep;
  loader::ParallelHooks hooks;
  hooks.release = [](void* ctx, size_t from, size_t to) {
    auto* r = static_cast<Reported*>(ctx);
    std::lock_guard<std::mutex> lock(r->m);
    r->released.emplace_back(from, to);
  };
  hooks.tick = [](void* ctx, size_t) { ++static_cast<Reported*>(ctx)->ticks; };
  hooks.ctx = &rep;
  hooks.page = 4096;
  hooks.every = 16384;
  LoadedLines got = load_in_parts(bytes, load_options(false, true), 4, &hooks);
  EXPECT_EQ(40000u, got.texts.size());
  std::sort(rep.released.begin(), rep.released.end());
  ASSERT_FALSE(rep.released.empty());
  size_t covered = 0;
  for (size_t i = 0; i < rep.released.size(); ++i) {
    auto [from, to] = rep.released[i];
    EXPECT_EQ(0u, from % 4096);
    EXPECT_EQ(0u, to % 4096);
    EXPECT_LT(from, to);
    EXPECT_LE(to, bytes.size());
    if (i > 0) {
      EXPECT_LE(rep.released[i - 1].second, from) << "a page given back twice";
    }
    covered += to - from;
  }
  EXPECT_GT(covered, bytes.size() / 2);
}

TEST(LoaderParallel, NoMemoryInAStretchIsFatalOnTheCallingThread) {
  program_reset();
  std::string bytes = repeat("plain\n", 3000) + "with\ta tab\n" + repeat("plain\n", 3000);
  loader::copies_until_failure = 0;
  List* list = list_new();
  HeadlessExit e = run_until_end([&] {
    loader::load_parallel(bytes.data(), bytes.size(), list, load_options(false, true), 4);
  });
  list_free(list);
  EXPECT_EQ(1, e.status);
  EXPECT_NE(std::string::npos, headless.out.find("ERROR : Out of String Space\n"));
  program_reset();
}

// A worker whose container runs out of memory calls fatal_error on its own thread, inside a
// chunk (giving pages back) or between chunks (asking for the next one ahead); every worker
// doing so at once must still end the program once, from the thread that joins them, and no
// thread is left waiting.
TEST(LoaderParallel, FatalErrorsOnWorkersEndTheProgramOnceFromTheJoiningThread) {
  struct Case {
    const char* where;
    size_t chunk;  // 0: the loader's own chunk sizes
  };
  for (const Case c : {Case{"inside a chunk", 0}, Case{"between chunks", size_t{16} << 10}}) {
    program_reset();
    std::string bytes = repeat("a line of text that is long enough to matter\n", 40000);
    ChunkBytes set(c.chunk);
    loader::ParallelHooks hooks;
    if (c.chunk == 0) {
      hooks.release = [](void*, size_t, size_t) { fatal_error("Cannot make a new list item"); };
      hooks.page = 4096;
      hooks.every = 16384;
    } else {
      hooks.ahead = [](void*, size_t, size_t) { fatal_error("Cannot make a new list item"); };
    }
    List* list = list_new();
    HeadlessExit e = run_until_end([&] {
      loader::load_parallel(bytes.data(), bytes.size(), list, load_options(false, true), 4, &hooks);
    });
    list_free(list);
    EXPECT_EQ(1, e.status) << c.where;
    EXPECT_EQ(headless.out, "ERROR : Cannot make a new list item\n") << c.where;
  }
  program_reset();
}

TEST(FailuresHandedOn, FatalErrorThrowsTheMessageOnlyWhileHeld) {
  std::string caught;
  std::thread([&] {
    FailuresHandedOn hand_on;
    try {
      fatal_error(std::string(300, 'x'));
    } catch (const HandedOnFailure& f) {
      caught = f.message;
    }
  }).join();
  EXPECT_EQ(caught, std::string(sizeof(HandedOnFailure::message) - 1, 'x'))
      << "cut to fit, never overrun";
  program_reset();
  HeadlessExit e = run_until_end([] { fatal_error("plain"); });
  EXPECT_EQ(e.status, 1) << "without the hand-over, the program ends as always";
  program_reset();
}

}  // namespace
