// The loader with colour sequences kept: they take no columns, a cut line's next piece begins
// with the colours in force, an erase in line goes, a character overstruck by itself is bold,
// and without the sequences the lines are those of the same text with its colours removed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "loader/sgr_filter.h"
#include "loader/support.h"
#include "text/sgr.h"

namespace {
loader::Options colour_options(bool utf8 = true) {
  loader::Options o = load_options(false, true, utf8);
  o.colours = true;
  return o;
}

// The text with its colour sequences removed as the old pipe filter did.
std::string filtered(std::string s) {
  size_t tail = 0;
  const size_t n =
      strip_sgr(reinterpret_cast<unsigned char*>(s.data()), s.size(), true, tail);
  s.resize(n);
  return s;
}
}  // namespace

TEST(LoaderColours, SequencesAreKeptAndTakeNoColumns) {
  const struct {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"\x1b[33mcommit 92ca\x1b[m\n", {"\x1b[33mcommit 92ca\x1b[m\n"}},  // as git writes it
      {"a\x1b[01;31m\x1b[Kmatch\x1b[m\x1b[Kb\n", {"a\x1b[01;31mmatch\x1b[mb\n"}},  // grep
      {"x  \x1b[m \x1b[1m\n", {"x\x1b[m\x1b[1m\n"}},  // blanks at the end go, over sequences
      {"\x1b[2Jx\n", {"[2Jx\n"}},          // other sequences keep the loader's rules
      {"\x1b[31", {"[31\n"}},             // unfinished at the end of the text
      {"\x1b[31\nx\n", {"[31\n", "x\n"}},  // and at the end of a line
      {"\x1b[38;5;m\x1b[38;2;1;2mx\n", {"\x1b[38;5;m\x1b[38;2;1;2mx\n"}},  // bad, still kept
      // Overstrike: bold between sequences, one pair for a bold run; underline as before.
      {"B\bBo\bo d\bd.\n", {"\x1b[1mBo\x1b[22m \x1b[1md\x1b[22m.\n"}},
      {"x\bx\bxy\n", {"\x1b[1mx\x1b[22my\n"}},  // struck three times
      {"x\bx\byz\n", {"\x1b[1mx\x1b[22myz\n"}},  // then something else: no step back
      {"_\bu_\bn\n", {"_\bu_\bn\n"}},
      {"\xC3\xA9\b\xC3\xA9\n", {"\x1b[1m\xC3\xA9\x1b[22m\n"}},
      // A sequence inside an underline sequence goes before it.
      {"_\b\x1b[31mx\n", {"\x1b[31m_\bx\n"}},
      // A backspace after a sequence has nothing to step back over.
      {"a\x1b[31m\bb\n", {"a\x1b[31mb\n"}},
      // A sequence inside a UTF-8 character leaves its bytes single glyphs.
      {"\xC3\x1b[31m\xA9\n", {"\xC3\x1b[31m\xA9\n"}},
  };
  for (const auto& c : cases) {
    const LoadedLines l = load_with(c.in, colour_options(), false);
    EXPECT_EQ(l.texts, c.out) << shown(c.in);
    EXPECT_EQ(load_with(c.in, colour_options(), true).texts, c.out) << shown(c.in);
  }
}

TEST(LoaderColours, ACutLineGoesOnInTheColoursInForce) {
  const std::string red = "\x1b[31m", bold_blue = "\x1b[1;44m";
  // 100 columns in red from the start, bold on a blue ground from column 90.
  const std::string in = red + std::string(90, 'r') + bold_blue + std::string(10, 'b') + "\n" +
                         "plain\n";
  const LoadedLines l = load_with(in, colour_options(), false);
  ASSERT_EQ(l.texts.size(), 3u);
  EXPECT_EQ(l.texts[0], red + std::string(79, 'r') + "\n");
  EXPECT_EQ(l.texts[1], "\x1b[31m" + std::string(11, 'r') + bold_blue + std::string(10, 'b') + "\n");
  EXPECT_EQ(l.texts[2], "plain\n");  // colours end with the line
  EXPECT_TRUE(l.views[2]);
  // The next piece begins with all of the state, in one sequence.
  const std::string again = red + std::string(79, 'r') + bold_blue + std::string(3, 'b') + "\n";
  const LoadedLines m = load_with(again, colour_options(), false);
  ASSERT_EQ(m.texts.size(), 2u);
  EXPECT_EQ(m.texts[0], red + std::string(79, 'r') + bold_blue + "\n");
  EXPECT_EQ(m.texts[1], "\x1b[1;31;44mbbb\n");
}

TEST(LoaderColours, ALineOfExactly79ColumnsWithASequenceAtItsEndIsOneLine) {
  const std::string in = "\x1b[32m" + std::string(79, 'x') + "\x1b[m\x1b[K\nnext\n";
  const LoadedLines l = load_with(in, colour_options(), false);
  ASSERT_EQ(l.texts.size(), 2u);
  EXPECT_EQ(l.texts[0], "\x1b[32m" + std::string(79, 'x') + "\x1b[m\n");
  EXPECT_EQ(l.texts[1], "next\n");
  // A sequence right after 79 plain columns (ASCII, or UTF-8 text) goes with them, on every
  // path of the loader.
  for (const std::string& col : {std::string("x"), kE}) {
    for (bool utf8 : {true, false}) {
      if (col != "x" && !utf8) continue;
      const std::string cut = times(col, 79) + "\x1b[1m" + "rest\n";
      const LoadedLines fast = load_with(cut, colour_options(utf8), false);
      EXPECT_EQ(fast.texts, load_with(cut, colour_options(utf8), true).texts) << utf8;
      ASSERT_EQ(fast.texts.size(), 2u);
      EXPECT_EQ(fast.texts[1], "\x1b[1mrest\n");
    }
  }
  const std::string tabs = std::string(9, '\t') + "9012345\x1b[1mrest\n";  // 79 with tabs
  for (bool utf8 : {true, false})
    EXPECT_EQ(load_with(tabs, colour_options(utf8), false).texts,
              load_with(tabs, colour_options(utf8), true).texts);
}

TEST(LoaderColours, AColourAtEveryCharacterStillGivesWholeLines) {
  std::string in;
  for (int i = 0; i < 200; ++i)
    in += "\x1b[38;2;" + std::to_string(i) + ";100;200;48;5;" + std::to_string(i) + "m" + "x";
  in += "\n";
  const LoadedLines l = load_with(in, colour_options(), false);
  ASSERT_GE(l.texts.size(), 3u);
  size_t cols = 0;
  for (const std::string& t : l.texts) {
    EXPECT_LE(text::columns(t, true), 80u);
    EXPECT_LE(t.size(), static_cast<size_t>(loader::kPieceRoom));
    cols += text::columns(t, true) - 1;  // the line feed
  }
  EXPECT_EQ(cols, 200u);
}

TEST(LoaderColours, WithoutTheSequencesTheLinesAreThoseOfTheTextWithoutColours) {
  const std::vector<std::string> tokens = {
      "a", "b", " ", "\t", "\n", "_\b", "x\by", "\xC3\xA9", "\xE4\xB8\xAD", "\xCC\x81",
      "\r\n", "\x1b[31m", "\x1b[m", "\x1b[1;33m", "\x1b[K", "\x1b[38;5;200m", "\x1b[48;2;1;2;3m",
      std::string(30, 'w')};
  std::mt19937 rng(25);
  for (int round = 0; round < 400; ++round) {
    std::string in;
    bool after_sgr = false;
    const int n = 20 + static_cast<int>(rng() % 200);
    for (int k = 0; k < n; ++k) {
      const std::string& t = tokens[rng() % tokens.size()];
      // A backspace right after a sequence has nothing of its own to step back over.
      if (after_sgr && (t[0] == '\b' || t == "_\b")) continue;
      // (Nor a character overstruck by itself: that is bold now.)
      if (t == "_\b" && in.ends_with("_\b")) continue;
      in += t;
      after_sgr = t[0] == '\x1b';
    }
    for (bool utf8 : {true, false}) {
      const LoadedLines kept = load_with(in, colour_options(utf8), false);
      const LoadedLines plain = load_with(filtered(in), load_options(false, true, utf8), false);
      std::vector<std::string> stripped;
      for (const std::string& t : kept.texts)
        stripped.push_back(text::without_sgr(t));
      if (stripped != plain.texts) {
        for (size_t k = 0; k < stripped.size() && k < plain.texts.size(); ++k)
          if (stripped[k] != plain.texts[k]) {
            ADD_FAILURE() << "line " << k << ": " << shown(kept.texts[k]) << " against "
                          << shown(plain.texts[k]) << (utf8 ? " utf8" : " bytes");
            break;
          }
      }
      ASSERT_EQ(stripped, plain.texts) << shown(in) << (utf8 ? " utf8" : " bytes");
      EXPECT_EQ(load_with(in, colour_options(utf8), true).texts, kept.texts) << shown(in);
    }
  }
}


