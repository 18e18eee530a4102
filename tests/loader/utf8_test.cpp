// The loader with UTF-8 read: a line's 79 columns count character widths, no line ends inside a
// character, and every byte that is not part of a valid character stays one column.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "loader/internal.h"
#include "loader/support.h"

namespace {

// Bytes and the lines they load as.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

LoadedLines load_utf8(const std::string& bytes, bool reference = false) {
  return load_with(bytes, load_options(false, true, true), reference);
}

TEST(LoaderUtf8, TheColumnLimitCountsCharacters) {
  const std::vector<Case> table = {
      {"100 two-byte characters",
       times(kE, 100) + "\n",
       {times(kE, 79) + "\n", times(kE, 21) + "\n"}},
      {"exactly 79 box characters", times(kBox, 79) + "\n", {times(kBox, 79) + "\n"}},
      {"wide characters: 39 fill 78 columns, the 40th starts the next line",
       times(kWide, 41) + "\n",
       {times(kWide, 39) + "\n", times(kWide, 2) + "\n"}},
      {"a wide character at column 78 fits",
       std::string(77, 'a') + kWide + "b\n",
       {std::string(77, 'a') + kWide + "\n", "b\n"}},
      {"a combining mark after the 79th column stays with its character",
       std::string(79, 'a') + kMark + "b\n",
       {std::string(79, 'a') + kMark + "\n", "b\n"}},
      {"marks take no column", times("e" + kMark, 79) + "\n", {times("e" + kMark, 79) + "\n"}},
      {"a line of 158 characters: the second cut keeps its empty remainder",
       times(kE, 158) + "\n",
       {times(kE, 79) + "\n", times(kE, 79) + "\n", "\n"}},
      {"a line of 79 characters and its line end",
       times(kE, 79) + "\nx\n",
       {times(kE, 79) + "\n", "x\n"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    LoadedLines l = load_utf8(c.bytes);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.texts, c.lines);
    ASSERT_NO_FATAL_FAILURE(expect_line_invariants(l, c.what, true, true));
  }
  // Without UTF-8 a two-byte character is two glyphs of a column each, and the cut falls
  // where the bytes say.
  LoadedLines bytes = load_with(times(kE, 100) + "\n", load_options(false, true, false), false);
  ASSERT_EQ(bytes.texts.size(), 3u);
  EXPECT_EQ(bytes.texts[0].size(), 80u);
}

TEST(LoaderUtf8, BadSequencesAreGlyphsOfOneColumn) {
  const std::vector<Case> table = {
      {"a lead byte followed by a letter", "R\xC3my\n", {"R\xC3my\n"}},
      {"a sequence cut by a line end", "\xE2\x94\n\x80x\n", {"\xE2\x94\n", "\x80x\n"}},
      {"a sequence cut by 0x1A", "a\xE2\x94\x1A\x80\n", {"a\xE2\x94\n", "\x80\n"}},
      {"a sequence cut by the end of the file", "ab\xF0\x9F\x98", {"ab\xF0\x9F\x98\n"}},
      {"overlong and surrogate forms", "\xC0\xAF\xED\xA0\x80\n", {"\xC0\xAF\xED\xA0\x80\n"}},
      {"C1 control characters",
       "\xC2\x9B"
       "1m\n",
       {"\xC2\x9B"
        "1m\n"}},
      {"80 lone continuation bytes",
       std::string(80, '\x80') + "\n",
       {std::string(79, '\x80') + "\n", "\x80\n"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    LoadedLines l = load_utf8(c.bytes);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.texts, c.lines);
    ASSERT_NO_FATAL_FAILURE(expect_line_invariants(l, c.what, true));
  }
}

TEST(LoaderUtf8, UnderliningAndOverstrikeTakeWholeCharacters) {
  struct Underlined {
    const char* what;
    std::string bytes;
    std::string line;
    int flag;
  };
  const std::vector<Underlined> table = {
      {"_ BS before a character", "_\b" + kE + "x\n", "_\b" + kE + "x\n", 1},
      {"underline mode", "\x13" + kE + kWide + "\x13\n", "_\b" + kE + "_\b" + kWide + "\n", 1},
      {"bold: a character struck over itself", kE + "\b" + kE + "\n", kE + "\n", 0},
      {"a wide character struck over by a letter", kWide + "\bx\n", "x\n", 0},
      {"a letter struck over by a wide character", "x\b" + kWide + "\n", kWide + "\n", 0},
  };
  for (const Underlined& c : table) {
    SCOPED_TRACE(c.what);
    LoadedLines l = load_utf8(c.bytes);
    ASSERT_EQ(l.texts.size(), 1u);
    EXPECT_EQ(shown(l.texts[0]), shown(c.line));
    EXPECT_EQ(l.flags[0], c.flag);
  }
  // 79 underlined characters of four bytes: well over 240 bytes.
  LoadedLines l = load_utf8("\x13" + times("\xF0\x90\x8C\xB0", 100) + "\x13\n");  // Gothic letters
  ASSERT_EQ(l.texts.size(), 2u);
  EXPECT_EQ(l.texts[0], times("_\b\xF0\x90\x8C\xB0", 79) + "\n");
}

TEST(LoaderUtf8, ThousandsOfMarksAndLongWideLinesStayBounded) {
  LoadedLines marks = load_utf8("a" + times(kMark, 5000) + "b\n");
  EXPECT_EQ(marks.result, 1);
  ASSERT_NO_FATAL_FAILURE(expect_line_invariants(marks, "marks", true, true));
  EXPECT_EQ(marks.texts[0].substr(0, 3), "a" + kMark);
  EXPECT_TRUE(marks.texts.back().ends_with(kMark + "b\n"));
  LoadedLines wide = load_utf8(times(kWide, 20000));
  EXPECT_EQ(wide.texts.size(), 20000u / 39 + 1);
  ASSERT_NO_FATAL_FAILURE(expect_line_invariants(wide, "wide", true, true));
}

// With UTF-8 read a tab stop counts the columns before the tab; with every byte a glyph, its
// bytes. Tabs kept (-t) stay tabs.
TEST(LoaderUtf8, TabStopsCountColumns) {
  struct Tabbed {
    const char* what;
    std::string bytes;
    std::string line;
    bool utf8 = true;
    bool expand = true;
  };
  const std::vector<Tabbed> table = {
      {"after a two-byte letter", "R" + kE + "my\tx\n", "R" + kE + "my    x\n"},
      {"after box drawing", kBox + kBox + kBox + "\tx\n", kBox + kBox + kBox + "     x\n"},
      {"after wide characters", kWide + kWide + kWide + "\tx\n", kWide + kWide + kWide + "  x\n"},
      {"after a combining mark", "e" + kMark + "\tx\n", "e" + kMark + "       x\n"},
      {"after an underlined letter", "_\bA\tx\n", "_\bA       x\n"},
      {"a second tab stop", kE + "\t" + kE + "\tx\n", kE + "       " + kE + "       x\n"},
      {"after 70 characters of four bytes (280 bytes)", times(kGothic, 70) + "\tx\n",
       times(kGothic, 70) + "  x\n"},
      {"every byte a glyph", "R" + kE + "my\tx\n", "R" + kE + "my   x\n", false},
      {"an underlined letter, every byte a glyph", "_\bA\tx\n", "_\bA     x\n", false},
      {"tabs kept", "R" + kE + "my\tx\n", "R" + kE + "my\tx\n", true, false},
  };
  for (const Tabbed& c : table) {
    SCOPED_TRACE(c.what);
    for (bool reference : {true, false}) {
      LoadedLines l = load_with(c.bytes, load_options(false, c.expand, c.utf8), reference);
      ASSERT_EQ(l.texts.size(), 1u) << (reference ? "byte by byte" : "fast");
      EXPECT_EQ(shown(l.texts[0]), shown(c.line)) << (reference ? "byte by byte" : "fast");
    }
  }
  // A tab near the limit fills column 79 at most, so that a mark after it keeps the line to
  // 79 columns.
  for (bool reference : {true, false}) {
    LoadedLines l = load_utf8(std::string(76, 'a') + "\t" + kMark + "b\n", reference);
    EXPECT_EQ(l.texts,
              (std::vector<std::string>{std::string(76, 'a') + "   " + kMark + "\n", "b\n"}));
    ASSERT_NO_FATAL_FAILURE(expect_line_invariants(l, "tab at the limit", true, true));
  }
}

// An independent model of the loader for text of printable characters, tabs and line feeds: split
// at line feeds, then cut after column 79 and before a character that would pass it (marks never
// start a piece).
// A cut is remembered for one piece; an empty remainder after it is dropped, and the piece built
// in its place still counts as following a cut.
struct ModelPiece {
  std::string bytes;
  bool cut;
  bool last_of_file;
};

std::vector<std::string> model(const std::string& bytes) {
  std::vector<ModelPiece> pieces;
  for (size_t i = 0; i < bytes.size();) {
    size_t end = bytes.find('\n', i);
    const bool has_lf = end != std::string::npos;
    if (!has_lf) end = bytes.size();
    const std::string_view line = std::string_view(bytes).substr(0, end);
    std::string piece;
    int cols = 0;
    for (size_t j = i; j < end;) {
      text::Char c = text::char_at(line, j, true);
      if (cols + c.width > 79 && c.width > 0) {
        pieces.push_back({piece, true, false});
        piece.clear();
        cols = 0;
      }
      if (bytes[j] == '\t') {
        // Blanks to the next multiple of 8 columns, up to column 79.
        const int blanks = std::min(8 - cols % 8, 79 - cols);
        piece.append(static_cast<size_t>(blanks), ' ');
        cols += blanks;
      } else {
        piece.append(bytes, j, static_cast<size_t>(c.len));
        cols += c.width;
      }
      j += static_cast<size_t>(c.len);
      // The 79th column ends the piece, line end or not, unless a mark follows.
      if (cols == 79 && (j >= end || text::char_at(line, j, true).width > 0)) {
        pieces.push_back({piece, true, false});
        piece.clear();
        cols = 0;
      }
    }
    if (has_lf || !piece.empty()) pieces.push_back({piece, false, !has_lf});
    i = end + 1;
  }
  std::vector<std::string> out;
  int cut_pending = 0;
  bool carry = false;
  for (const ModelPiece& p : pieces) {
    const int was_cut = carry ? 1 : cut_pending;
    carry = false;
    if (p.cut || (p.last_of_file && p.bytes.size() > 1)) cut_pending = 1;
    // No blanks before the line end.
    const std::string text = p.bytes.substr(0, p.bytes.find_last_not_of(' ') + 1);
    if (text.empty() && cut_pending && was_cut) {
      cut_pending = 0;
      carry = true;
      continue;
    }
    if (was_cut) cut_pending = 0;
    out.push_back(p.last_of_file && p.bytes.size() == 1 ? text : text + "\n");
  }
  return out;
}

TEST(LoaderUtf8, AgreesWithAnIndependentModel) {
  const std::vector<std::string> alphabet = {
      "a",    "b",    "_",        kE,   kWide, kMark, kBox, "\xF0\x9F\x98\x80",
      "\xC3", "\x80", "\xE2\x94", "\t", "\n"};
  std::mt19937_64 rng(14);
  for (int n = 0; n < 3000; ++n) {
    std::string bytes;
    const int len = static_cast<int>(rng() % 400);
    for (int k = 0; k < len; ++k) {
      const size_t r = rng() % 100;
      // Long lines most of the time, so that the cut meets every kind of character.
      bytes += r < 2 ? "\n" : alphabet[rng() % (alphabet.size() - 1)];
    }
    if (rng() % 2) bytes += "\n";
    SCOPED_TRACE(shown(bytes));
    for (bool reference : {true, false}) {
      LoadedLines l = load_utf8(bytes, reference);
      ASSERT_EQ(l.result, 1);
      ASSERT_EQ(l.texts, model(bytes)) << (reference ? "byte by byte" : "fast");
    }
  }
}

// Long lines are taken 64 bytes at a time: a bad sequence, a character that crosses a block's
// end, a wide one or a mark at the cut, at every place in a line, load as byte by byte, with
// either classifier.
TEST(LoaderUtf8, BlocksOfLongLinesAgreeWithTheRulesAtEveryPlace) {
  const std::vector<std::string> odd = {"\xC2\x80",
                                        "\xC2\xA0",
                                        "\xE0\x80\x80",
                                        "\xE0\xA0\x80",
                                        "\xED\xA0\x80",
                                        "\xED\x9F\xBF",
                                        "\xF0\x8F\xBF\xBF",
                                        "\xF4\x90\x80\x80",
                                        "\xF4\x8F\xBF\xBF",
                                        "\xF5\x80\x80\x80",
                                        "\xC0\xAF",
                                        "\xC3",
                                        "\xE4\xB8",
                                        "\x80",
                                        kWide,
                                        kMark,
                                        kGothic,
                                        "\xD7\x81",
                                        "\x01",
                                        "\xC3\n"};
  const std::vector<std::string> fill = {kE, kBox, "a", "\xCE\xBB"};
  for (const std::string& x : odd) {
    for (size_t f = 0; f < fill.size(); ++f) {
      for (int at = 0; at < 150; ++at) {
        std::string bytes;
        for (int k = 0; static_cast<int>(bytes.size()) < at; ++k)
          bytes += fill[(f + (k % 7 == 3)) % fill.size()];
        bytes += x + times(fill[f], 90) + "\n" + times(kE, 70) + x + "\n";
        SCOPED_TRACE(shown(bytes));
        const LoadedLines ref = load_utf8(bytes, true);
        ASSERT_EQ(load_utf8(bytes).texts, ref.texts);
        loader::avx2_off = true;
        const LoadedLines sse2 = load_utf8(bytes);
        loader::avx2_off = false;
        ASSERT_EQ(sse2.texts, ref.texts);
      }
    }
  }
}

}  // namespace
