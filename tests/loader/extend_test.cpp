// A text extended as its bytes come, in steps of any size, ends as the whole load makes it:
// the same lines, flags and file lines, the unfinished last line made again at each step; and a
// text that the loader made whole goes on the same way.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "loader/extend.h"
#include "loader/internal.h"
#include "loader/support.h"

namespace {

struct Grown {
  LoadedLines lines;
  bool not_legal = false;
};

// The bytes given at the cuts (each a length of the text so far), then to the end; `most` bytes
// of complete lines at most in each call.
// With told, the first part is loaded as the loader loads a big file (in chunks of `told`
// bytes on two threads), and the extension starts from where the load says its last chunk
// began.
Grown grow_by(const std::string& bytes, const std::vector<size_t>& cuts, const loader::Options& opt,
              size_t most, size_t loaded_whole = 0, size_t told = 0) {
  List* list = list_new();
  list_set_source(list, bytes.data());
  loader::Extension ext;
  Grown g;
  if (loaded_whole > 0 && told > 0) {
    loader::steal_chunk_bytes = told;
    loader::LoadedEnd end;
    end.size = SIZE_MAX;
    g.not_legal =
        loader::load_parallel(bytes.data(), loaded_whole, list, opt, 2, nullptr, 0, {}, &end) == 0;
    loader::steal_chunk_bytes = 0;
    if (!g.not_legal) {
      EXPECT_EQ(end.size, loaded_whole);
      ext = loader::extension_of_loaded(bytes.data(), loaded_whole, opt, &end);
    }
  } else if (loaded_whole > 0) {
    loader::BlockFeed feed(bytes.data(), loaded_whole);
    g.not_legal = loader::load_feed(feed, list, opt) == 0;
    ext = loader::extension_of_loaded(bytes.data(), loaded_whole, opt);
  }
  std::vector<size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (size_t end : ends) {
    if (g.not_legal) break;
    if (end < loaded_whole) continue;
    loader::Extended r;
    do {
      r = loader::extend_lines(list, bytes.data(), end, ext, opt, most);
    } while (r == loader::Extended::kMore);
    if (r == loader::Extended::kNotLegal) {
      g.not_legal = true;
      break;
    }
  }
  g.lines = lines_of(list, g.not_legal ? 0 : 1);
  list_free(list);
  return g;
}

void expect_same(const LoadedLines& whole, const Grown& g, const std::string& ctx) {
  ASSERT_EQ(whole.result, g.lines.result) << ctx;
  if (whole.result == 0) return;  // a text not legal: the whole load keeps nothing to compare
  for (size_t i = 0; i < std::min(whole.texts.size(), g.lines.texts.size()); ++i)
    ASSERT_EQ(whole.texts[i], g.lines.texts[i]) << "line " << i << " " << ctx;
  ASSERT_EQ(whole.texts.size(), g.lines.texts.size()) << ctx;
  EXPECT_EQ(whole.flags, g.lines.flags) << ctx;
  EXPECT_EQ(whole.continues, g.lines.continues) << ctx;
}

const std::vector<std::string> kPieces = {
    "a line\n", "tab\there\n", "trailing   \n", std::string(79, 'x') + "\n",
    std::string(79, 'y'), std::string(200, 'z') + "\n", "\r\n", "cr\rafter\n", "\x02u\x02",
    "\x13", "_\bX", "bold\bd", "\x82\x93", "\xe9t\xe9\n", kE + kWide + kMark + "\n", "\x1b[31mred\x1b[m\n",
    "\n", "   ", "\t", "\x01", "\xff"};

std::string random_text(std::mt19937& rng, int pieces) {
  std::string s;
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  for (int i = 0; i < pieces; ++i) s += kPieces[pick(rng)];
  return s;
}

TEST(Extend, StepsOfAnySizeMakeTheWholeLoadsLines) {
  std::mt19937 rng(24);
  for (int round = 0; round < 600; ++round) {
    // Every tenth text is long enough that its state is found from a line start further back.
    const std::string text = random_text(rng, round % 10 == 9 ? 600 : 1 + static_cast<int>(rng() % 30));
    std::vector<size_t> cuts;
    for (size_t n = rng() % 6; n > 0; --n) cuts.push_back(rng() % (text.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    const size_t most = 1 + rng() % 64;
    const size_t whole_first = rng() % 2 ? rng() % (text.size() + 1) : 0;
    for (int variant = 0; variant < 4; ++variant) {
      loader::Options opt = load_options(variant == 1, variant != 2, variant == 3);
      if (round % 5 == 0 && variant == 0) opt.colours = true;
      const LoadedLines whole = load_with(text, opt, false);
      const std::string ctx = "round " + std::to_string(round) + " variant " +
                              std::to_string(variant) + " most " + std::to_string(most) +
                              " first " + std::to_string(whole_first) + " cuts " +
                              [&] { std::string c; for (size_t x : cuts) c += std::to_string(x) + ","; return c; }() +
                              " text " + ::testing::PrintToString(text);
      expect_same(whole, grow_by(text, cuts, opt, most, whole_first), ctx);
      if (HasFatalFailure()) return;
    }
  }
}

// Following begins after a load in chunks: the state is made from where the last chunk began
// (not from the bytes since the start), with underlining turned on and off and lines cut at 79
// columns (and their empty remainders dropped) across the chunks and at the text's end.
TEST(Extend, TheStateTheLoadToldGoesOnAsTheWholeLoad) {
  std::mt19937 rng(2424);
  const std::vector<std::string> tail = {"", "\x02", "\x02open", std::string(79, 'c'),
                                         std::string(79, 'u') + "\x02", std::string(150, 'w'),
                                         std::string(158, 'v') + "\n", "\x13half", "_\b"};
  for (int round = 0; round < 300; ++round) {
    std::string text = random_text(rng, 100 + static_cast<int>(rng() % 400));
    text += tail[rng() % tail.size()];
    const size_t first = text.size() / 2 + rng() % (text.size() / 2 + 1);
    text += random_text(rng, 1 + static_cast<int>(rng() % 20));
    std::vector<size_t> cuts = {first + rng() % (text.size() - first + 1)};
    const size_t chunk = 16 + rng() % 512;
    for (int variant = 0; variant < 4; ++variant) {
      const loader::Options opt = load_options(variant == 1, variant != 2, variant == 3);
      const LoadedLines whole = load_with(text, opt, false);
      const std::string ctx = "round " + std::to_string(round) + " variant " +
                              std::to_string(variant) + " first " + std::to_string(first) +
                              " chunk " + std::to_string(chunk) + " text " +
                              ::testing::PrintToString(text);
      expect_same(whole, grow_by(text, cuts, opt, SIZE_MAX, first, chunk), ctx);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Extend, TheUnfinishedLineShowsAndIsReplaced) {
  const loader::Options opt = load_options(false, true);
  std::string bytes = "one\ntw";
  bytes.reserve(64);  // the source does not move as it grows
  List* list = list_new();
  list_set_source(list, bytes.data());
  loader::Extension ext;
  ASSERT_EQ(loader::extend_lines(list, bytes.data(), bytes.size(), ext, opt), loader::Extended::kDone);
  EXPECT_EQ(lines_of(list, 1).texts, (std::vector<std::string>{"one\n", "tw\n"}));
  EXPECT_EQ(ext.provisional, 1);
  bytes += "o\nthree";
  ASSERT_EQ(loader::extend_lines(list, bytes.data(), bytes.size(), ext, opt), loader::Extended::kDone);
  EXPECT_EQ(lines_of(list, 1).texts, (std::vector<std::string>{"one\n", "two\n", "three\n"}));
  bytes += "\n";
  ASSERT_EQ(loader::extend_lines(list, bytes.data(), bytes.size(), ext, opt), loader::Extended::kDone);
  EXPECT_EQ(lines_of(list, 1).texts, (std::vector<std::string>{"one\n", "two\n", "three\n"}));
  EXPECT_EQ(ext.provisional, 0);
  EXPECT_EQ(ext.resume, bytes.size());
  list_free(list);
}

TEST(Extend, TwoSourcesInOneSpaceFollowEachOther) {
  // A file replaced under its name: the new one laid after the old one's bytes in one source,
  // read from a fresh start; the old one's unfinished line stays as it was.
  const loader::Options opt = load_options(false, true);
  std::string space = "old 1\nold \x02unfinished";
  const size_t second = 64;
  space.resize(second, '\0');
  space += "new 1\nnew 2\n";
  List* list = list_new();
  list_set_source(list, space.data());
  loader::Extension ext;
  ASSERT_EQ(loader::extend_lines(list, space.data(), 22, ext, opt), loader::Extended::kDone);
  ext = loader::Extension{second, loader::State{}, 0};
  ASSERT_EQ(loader::extend_lines(list, space.data(), space.size(), ext, opt), loader::Extended::kDone);
  const LoadedLines got = lines_of(list, 1);
  EXPECT_EQ(got.texts, (std::vector<std::string>{"old 1\n", "old _\bu_\bn_\bf_\bi_\bn_\bi_\bs_\bh_\be_\bd\n",
                                                "new 1\n", "new 2\n"}));
  EXPECT_EQ(got.views, (std::vector<bool>{true, false, true, true}));
  list_free(list);
}

TEST(Extend, ANotLegalByteEndsTheText) {
  loader::Options opt = load_options(true, true);
  std::string bytes = "fine\n";
  bytes.reserve(64);
  List* list = list_new();
  list_set_source(list, bytes.data());
  loader::Extension ext;
  ASSERT_EQ(loader::extend_lines(list, bytes.data(), bytes.size(), ext, opt), loader::Extended::kDone);
  bytes += "bad \xff here\nmore\n";
  EXPECT_EQ(loader::extend_lines(list, bytes.data(), bytes.size(), ext, opt),
            loader::Extended::kNotLegal);
  EXPECT_EQ(lines_of(list, 1).texts, (std::vector<std::string>{"fine\n"}));
  list_free(list);
}

}  // namespace
