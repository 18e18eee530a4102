// The block matcher: find_block, the whole-pattern match of one line, the span scan.
#include "search/matcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "search/search.h"

namespace {
// Compares the matcher with std::string searches and with hand-written cases. plain_find is the
// yardstick for find_block: like it, it gives the position just past the first occurrence, or
// nothing. Random texts over tiny alphabets make near misses and repeats frequent, and fixed seeds
// make a failing round repeatable. On top of these, match_line is checked for placing several
// blocks in order, and the copy without underlining for what it drops.
std::optional<size_t> plain_find(std::string_view text, std::string_view block) {
  size_t p = text.find(block);
  if (p == std::string_view::npos) return std::nullopt;
  return p + block.size();
}

// The alphabet must not be empty, since its size is the divisor. Few letters mean many partial
// matches.
std::string random_text(std::mt19937& rng, const std::string& alphabet, size_t len) {
  std::string s;
  for (size_t i = 0; i < len; ++i)
    s.push_back(alphabet[rng() % alphabet.size()]);
  return s;
}

TEST(FindBlock, GivesThePlaceJustPastTheLeftmostOccurrence) {
  // The first foo starts at 1 and is 3 long, so the answer is 4; the second one is ignored.
  EXPECT_EQ(find_block("xfoo-bar foo\n", "foo"), std::optional<size_t>(4));
  EXPECT_EQ(find_block("foo", "foo"), std::optional<size_t>(3));
  EXPECT_EQ(find_block("ab\n", "b"), std::optional<size_t>(2));
  // The match starts at 2, after two starts that fail only on their last character.
  EXPECT_EQ(find_block("aaaab", "aab"), std::optional<size_t>(5));
  EXPECT_EQ(find_block("fo", "foo"), std::nullopt);
  EXPECT_EQ(find_block("", "a"), std::nullopt);
  EXPECT_EQ(find_block("Foo", "foo"), std::nullopt);
  EXPECT_EQ(find_block("hello  world", "hello world"), std::nullopt);
}

TEST(FindBlock, AgreesWithAPlainSearch) {
  std::mt19937 rng(7);
  const std::string kAlphabets[] = {"ab", "abc ", "a", "xyz_\b\n"};
  for (int round = 0; round < 40000; ++round) {
    const std::string& alpha = kAlphabets[round % 4];
    std::string text = random_text(rng, alpha, rng() % 40);
    std::string block;
    switch (rng() % 4) {
      case 0:  // a piece of the text, often its very end
        // An empty text has no piece to cut out and would make the remainder below divide by zero,
        // so it falls through to a random block.
        if (!text.empty()) {
          size_t len = 1 + rng() % std::min<size_t>(text.size(), 8);
          // Half the pieces are taken from the very end, where a scan that stops one place early
          // would miss them.
          size_t at = (rng() % 2) ? text.size() - len : rng() % (text.size() - len + 1);
          block = text.substr(at, len);
          break;
        }
        [[fallthrough]];
      case 1: block = random_text(rng, alpha, 1 + rng() % 5); break;
      case 2:  // longer than the text
        // A block longer than its text can never occur, so the answer must be empty.
        block = random_text(rng, alpha, text.size() + 1 + rng() % 3);
        break;
      default:  // a run of one character
        block = std::string(1 + rng() % 6, alpha[0]);
    }
    ASSERT_EQ(find_block(text, block), plain_find(text, block))
        << "text [" << text << "] block [" << block << "]";
  }
}

TEST(SpanFind, AgreesWithAPlainSearchAcrossVectorWidths) {
  std::mt19937 rng(11);
  const std::string kAlphabets[] = {"ab", "abcd ", "aaaaab"};
  for (int round = 0; round < 30000; ++round) {
    const std::string& alpha = kAlphabets[round % 3];
    std::string data = random_text(rng, alpha, rng() % 200);
    std::string block;
    if (!data.empty() && rng() % 2) {
      size_t len = 1 + rng() % std::min<size_t>(data.size(), 40);
      size_t at = (rng() % 3 == 0) ? data.size() - len : rng() % (data.size() - len + 1);
      block = data.substr(at, len);
    } else {
      block = random_text(rng, alpha, 1 + rng() % 12);
    }
    // The start may equal the data size, which leaves nothing to scan and must give no match.
    size_t from = data.empty() ? 0 : rng() % (data.size() + 1);
    SpanNeedle n;
    span_needle_prepare(n, block);
    // span_find reports where the match begins, unlike find_block, which reports where it ends.
    size_t want = std::string_view(data).find(block, from);
    // The two searches have their own values for no match, so one is translated before comparing.
    if (want == std::string_view::npos) want = kNoPosition;
    // The data is copied to a buffer of its exact size so that a read past it is caught.
    std::unique_ptr<char[]> exact(new char[data.size() + 1]);
    std::memcpy(exact.get(), data.data(), data.size());
    ASSERT_EQ(span_find(n, exact.get(), data.size(), from), want)
        << "data [" << data << "] block [" << block << "] from " << from;
  }
}

// One line to match and the expected outcome. start and length are compared only when matched is
// true; the 0 and 1 in the other rows are not checked.
struct LineCase {
  std::vector<std::string> blocks;
  const char* line;
  bool matched;
  int64_t start, length;
};

// A match runs from the start of the first block to the end of the last. In "a foo and bar" foo
// starts at 2 and bar ends at 13, so the length is 11. In "abab" the first ab ends at 2 and the
// next b is at 3, giving length 4.
TEST(MatchLine, BlocksInPatternOrder) {
  const std::vector<std::string> kFooBar = {"foo", "*", "bar"};
  const LineCase kCases[] = {
      {kFooBar, "foobar\n", true, 0, 6},
      {kFooBar, "a foo and bar\n", true, 2, 11},
      {kFooBar, "xfoo-bar\n", true, 1, 7},
      {kFooBar, "bar foo\n", false, 0, 1},
      {kFooBar, "foo only\n", false, 0, 1},
      {{"hello world"}, "say hello world\n", true, 4, 11},
      {{"hello world"}, "say hello  world\n", false, 0, 1},
      {{"Foo"}, "foo\n", false, 0, 1},
      // Each block at its leftmost place after the previous one: no backtracking.
      {{"ab", "*", "b"}, "abab\n", true, 0, 4},
      {{"a", "*", "a", "*", "a"}, "aa\n", false, 0, 1},
      {{"a", "*", "a", "*", "a"}, "xaaa\n", true, 1, 3},
  };
  for (const LineCase& c : kCases) {
    PreparedPattern p;
    pattern_prepare(p, BlockList{c.blocks});
    LineMatch r = match_line(p, c.line);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(r.matched, c.matched);
    if (c.matched) {
      EXPECT_EQ(r.start, c.start);
      EXPECT_EQ(r.length, c.length);
    }
  }
}

// A place the scan found earlier is checked against the line as it is now: a line cut away
// since (an empty line) or changed is searched afresh, never read past its end.
TEST(MatchLine, AStalePlaceOfTheFirstBlockIsNotTrusted) {
  struct Case {
    std::string line;
    size_t first_at;
    bool matched;
    int64_t start;
  };
  const Case kCases[] = {
      {"a foo and bar\n", 2, true, 2},     // still there
      {"\n", 2, false, 0},                 // the line was lost: an empty line
      {"", 40, false, 0},                  // far past the end
      {"fo", 0, false, 0},                 // shorter than the block
      {"xx foo bar\n", 2, true, 3},        // moved: found where it is now
      {"a foo and bar\n", 11, true, 2},    // a wrong place inside the line
      {"a foo and bar\n", SIZE_MAX - 1, true, 2},
  };
  PreparedPattern p;
  pattern_prepare(p, BlockList{{"foo", "*", "bar"}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line + " at " + std::to_string(c.first_at));
    LineMatch r = match_line(p, c.line, c.first_at);
    EXPECT_EQ(r.matched, c.matched);
    if (c.matched) {
      EXPECT_EQ(r.start, c.start);
    }
  }
}

TEST(CopyWithoutUnderlining, DropsEveryUnderscoreAndBackspace) {
  std::string copy;
  // The underscore in x_y belongs to the text but goes as well, so positions in the copy can
  // differ from those in the line.
  copy_without_underlining("_\bf_\bo_\bo x_y\b\n", copy);
  EXPECT_EQ(copy, "foo xy\n");
}
}  // namespace
