// The loader's byte rules, case by case, with both loaders and the option values that matter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/support.h"

namespace {

// Differs from the 0 and 1 of the option loops, so a case marked with it is run under both values.
constexpr int kBoth = -1;

// One row of the table: the input, the options it applies to and what must come out. result is 1
// for a loaded file and 0 for one that is not legal, where lines holds what came before the fault.
// Expected lines include their line feed. flags, when given, needs one entry for each line,
// because both are read with the same index.
struct Case {
  const char* name;
  std::string bytes;
  int seven_bit;    // 0, 1 or kBoth
  int expand_tabs;  // 0, 1 or kBoth
  int result;
  std::vector<std::string> lines;
  std::vector<int> flags;  // empty: all 0
};

// The alphabet repeats every 26 letters, so a cut one column off shows in the text. Position 79 is
// 'b' (79 % 26 = 1), the remainder expected when 80 columns are cut after 79.
std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(static_cast<char>('a' + i % 26));
  return s;
}
// k79 is the start of both longer strings, so k79 and substr(79) are the two sides of the first
// cut: 100 columns give 79 and 21.
const std::string k79 = letters(79), k100 = letters(100), k158 = letters(158);

// A hex escape takes in all hex digits that follow it, so "\x1A" stands in a literal of its own
// before "abc"; written together they would be read as one escape. Bytes with a NUL need the
// constructor with a length, counted by hand: the 6 of the first such row covers NUL, a, b, c, CR
// and LF.
std::vector<Case> cases() {
  // Some near neighbours differ. A line of 79 columns gives one line, but 158 give two and an
  // empty one. At the end of the file "cd" gets a line feed and a lone "c" does not. A tab after
  // 75 columns would reach column 80, past the limit of 79, so the line is cut and the blanks
  // vanish. The byte after a control character loses bit 7 even without seven_bit: 0xE9 becomes
  // 0x69, 'i', while 0x80 becomes NUL and 0xFF DEL, which are not legal there.
  return {
      // The file's end and the stop bytes.
      {"empty file", "", kBoth, kBoth, 1, {}, {}},
      {"first byte ^Z",
       "\x1A"
       "abc\r\n",
       kBoth,
       kBoth,
       1,
       {},
       {}},
      {"first byte NUL", std::string("\0abc\r\n", 6), kBoth, kBoth, 1, {}, {}},
      {"^Z mid-line ends the piece",
       "abc\x1A"
       "def\r\n",
       kBoth,
       kBoth,
       1,
       {"abc\n", "def\n"},
       {}},
      {"^Z right before the line end", "abc\x1A\r\nxy\n", kBoth, kBoth, 1, {"abc\n", "xy\n"}, {}},
      {"DEL mid-line ends the piece",
       "ab\x7F"
       "cd\n",
       0,
       kBoth,
       1,
       {"ab\n", "cd\n"},
       {}},
      {"^Z at a line start ends the file",
       "ab\n\x1A"
       "cd\n",
       kBoth,
       kBoth,
       1,
       {"ab\n"},
       {}},
      {"one character then ^Z gets its line feed",
       "x\x1A"
       "y\n",
       kBoth,
       kBoth,
       1,
       {"x\n", "y\n"},
       {}},
      {"last line without line end", "ab\ncd", kBoth, kBoth, 1, {"ab\n", "cd\n"}, {}},
      {"one-character last line keeps no line feed", "ab\nc", kBoth, kBoth, 1, {"ab\n", "c"}, {}},
      // Line ends.
      {"trailing blanks before CR LF", "abc  \r\n", kBoth, kBoth, 1, {"abc\n"}, {}},
      {"a lone LF ends the line in both modes",
       "ab\ncd\r\n",
       kBoth,
       kBoth,
       1,
       {"ab\n", "cd\n"},
       {}},
      {"a lone CR ends the line and keeps the next byte",
       "ab\rcd\n",
       kBoth,
       kBoth,
       1,
       {"ab\n", "cd\n"},
       {}},
      {"CR CR LF gives an empty line", "ab\r\r\ncd\n", kBoth, kBoth, 1, {"ab\n", "\n", "cd\n"}, {}},
      {"empty lines", "\n\r\n\n", kBoth, kBoth, 1, {"\n", "\n", "\n"}, {}},
      {"form feed before CR LF", "abc\f\r\n", kBoth, kBoth, 1, {"abc\n"}, {}},
      // The column limit.
      {"100 columns", k100 + "\r\n", kBoth, kBoth, 1, {k79 + "\n", k100.substr(79) + "\n"}, {}},
      {"exactly 79 columns, CR LF",
       k79 + "\r\n" + "z\r\n",
       kBoth,
       kBoth,
       1,
       {k79 + "\n", "z\n"},
       {}},
      {"exactly 79 columns, LF", k79 + "\nz\n", kBoth, kBoth, 1, {k79 + "\n", "z\n"}, {}},
      {"exactly 158 columns",
       k158 + "\r\n" + "z\r\n",
       kBoth,
       kBoth,
       1,
       {k79 + "\n", k158.substr(79) + "\n", "\n", "z\n"},
       {}},
      {"blanks after a cut vanish", k79 + "     \nz\n", kBoth, kBoth, 1, {k79 + "\n", "z\n"}, {}},
      {"80 columns without line end keep the last",
       letters(80),
       kBoth,
       kBoth,
       1,
       {k79 + "\n", "b"},
       {}},
      {"a line of 79 blanks and more",
       std::string(79, ' ') + "x\n",
       kBoth,
       kBoth,
       1,
       {"\n", "x\n"},
       {}},
      {"a line of 158 blanks and more",
       std::string(158, ' ') + "x\n",
       kBoth,
       kBoth,
       1,
       {"\n", "x\n"},
       {}},
      {"a cut before blanks and more", k79 + "   x\n", kBoth, kBoth, 1, {k79 + "\n", "   x\n"}, {}},
      // Tabs.
      {"tab expanded", "a\tb\n", kBoth, 1, 1, {"a       b\n"}, {}},
      {"tab kept", "a\tb\n", kBoth, 0, 1, {"a\tb\n"}, {}},
      {"tab at a multiple of 8 minus one", "abcdefg\tb\n", kBoth, 1, 1, {"abcdefg b\n"}, {}},
      {"trailing tab removed", "ab\t\n", kBoth, kBoth, 1, {"ab\n"}, {}},
      {"tab near the column limit",
       letters(75) + "\tbcdef\n",
       kBoth,
       1,
       1,
       {letters(75) + "\n", "bcdef\n"},
       {}},
      // Overstrike and underlining.
      {"x BS y gives y", "x\by\n", kBoth, kBoth, 1, {"y\n"}, {}},
      {"_ BS x stays underlined", "_\bx\n", kBoth, kBoth, 1, {"_\bx\n"}, {1}},
      {"^S around two letters",
       "\x13"
       "ab\x13\n",
       kBoth,
       kBoth,
       1,
       {"_\ba_\bb\n"},
       {1}},
      {"^B around two letters",
       "\x02"
       "ab\x02"
       "c\n",
       kBoth,
       kBoth,
       1,
       {"_\ba_\bbc\n"},
       {1}},
      {"underlining carries to the next line",
       "\x13"
       "ab\ncd\x13"
       "e\n",
       kBoth,
       kBoth,
       1,
       {"_\ba_\bb\n", "_\bc_\bde\n"},
       {1, 1}},
      {"an underlined blank at the end goes",
       "\x13"
       "ab \x13\n",
       kBoth,
       kBoth,
       1,
       {"_\ba_\bb\n"},
       {1}},
      {"a prefix before CR LF is dropped", "ab_\b\r\n", kBoth, kBoth, 1, {"ab\n"}, {}},
      {"a prefix and a blank at the end are dropped", "_\b \n", kBoth, kBoth, 1, {"\n"}, {}},
      {"a prefix at the end of the file is dropped", "ab_\b", kBoth, kBoth, 1, {"ab\n"}, {}},
      {"overstrike at the end of the file", "ab\b", kBoth, kBoth, 1, {"a\n"}, {}},
      {"backspace at the start of a piece", "\bab\n", kBoth, kBoth, 1, {"ab\n"}, {}},
      {"backspace at the start of a cut piece",
       k79 + "\bxy\n",
       kBoth,
       kBoth,
       1,
       {k79 + "\n", "xy\n"},
       {}},
      {"underlined character overstruck", "_\bx\by\n", kBoth, kBoth, 1, {"_\by\n"}, {1}},
      {"a run of _ BS pairs is one sequence",
       [] {
         // The 300 prefixes take 600 bytes but stand for a single column. Were each counted as
         // one, the limit of 79 would cut the line.
         std::string s;
         for (int i = 0; i < 300; ++i)
           s += "_\b";
         return s + "x\n";
       }(),
       kBoth,
       kBoth,
       1,
       {"_\bx\n"},
       {1}},
      {"a backspace after a prefix is dropped", "_\b\bx\n", kBoth, kBoth, 1, {"_\bx\n"}, {1}},
      {"a prefix then underline mode",
       "_\b\x13"
       "a\x13\n",
       kBoth,
       kBoth,
       1,
       {"_\ba\n"},
       {1}},
      {"79 underlined columns",
       "\x13" + k100 + "\n",
       kBoth,
       kBoth,
       1,
       [] {
         // The limit counts columns, not bytes: 79 underlined letters of three bytes each and the
         // line feed make a first line of 238 bytes.
         std::string a, b;
         for (int i = 0; i < 79; ++i)
           a += std::string("_\b") + k100[static_cast<size_t>(i)];
         // Underlining goes on across the cut, so the 21 letters left over carry prefixes too and
         // both lines have flag 1.
         for (int i = 79; i < 100; ++i)
           b += std::string("_\b") + k100[static_cast<size_t>(i)];
         return std::vector<std::string>{a + "\n", b + "\n"};
       }(),
       {1, 1}},
      // Other control characters take the next byte's place.
      {"control character replaced",
       "a\x01"
       "bc\n",
       kBoth,
       kBoth,
       1,
       {"abc\n"},
       {}},
      {"control character chain",
       "a\x01\x05\x06"
       "b\n",
       kBoth,
       kBoth,
       1,
       {"ab\n"},
       {}},
      {"control character at the end of the file", "ab\x01", kBoth, kBoth, 1, {"ab\n"}, {}},
      {"escape sequence loses its escape", "\x1B[1mx\n", kBoth, kBoth, 1, {"[1mx\n"}, {}},
      {"control character then a high byte", "a\x01\xE9\n", kBoth, kBoth, 1, {"ai\n"}, {}},
      {"control character then CR LF", "ab\x01\r\ncd\n", kBoth, kBoth, 1, {"ab\n", "cd\n"}, {}},
      // Bit 7.
      {"high bytes are printable", "caf\xE9 \xB0\n", 0, kBoth, 1, {"caf\xE9 \xB0\n"}, {}},
      {"bit 7 cleared", "\xE1\xE2\n", 1, kBoth, 1, {"ab\n"}, {}},
      {"0xFF not legal with seven_bit", "ab\n\xFF\n", 1, kBoth, 0, {"ab\n"}, {}},
      {"0xFF printable without seven_bit", "ab\xFF\n", 0, kBoth, 1, {"ab\xFF\n"}, {}},
      {"0x8A is a line feed with seven_bit",
       "ab\x8A"
       "cd\n",
       1,
       kBoth,
       1,
       {"ab\n", "cd\n"},
       {}},
      {"0x93 is ^S with seven_bit",
       "\x93"
       "ab\x93\n",
       1,
       kBoth,
       1,
       {"_\ba_\bb\n"},
       {1}},
      {"underlined high bytes", "\x13\xE9\x13\n", 0, kBoth, 1, {"_\b\xE9\n"}, {1}},
      // Files that are not legal.
      {"escape then 0x80", "ab\x1B\x80\n", kBoth, kBoth, 0, {}, {}},
      {"escape then 0xFF", "ab\x1B\xFF\n", kBoth, kBoth, 0, {}, {}},
      {"escape then NUL", std::string("ab\x1B\0\n", 5), kBoth, kBoth, 0, {}, {}},
      {"overstrike by DEL", "ab\b\x7F\n", kBoth, kBoth, 0, {}, {}},
      {"lines before the fault stay", "ok\nab\x01\x7F\n", kBoth, kBoth, 0, {"ok\n"}, {}},
  };
}

// A case open to both options makes eight loads: two values of seven_bit, two of expand_tabs, two
// loaders. Holding the byte-by-byte loader to the table as well is what lets other tests use it as
// their measure.
TEST(LoaderRules, EachCaseWithBothLoaders) {
  for (const Case& c : cases()) {
    for (int seven = 0; seven <= 1; ++seven) {
      for (int expand = 0; expand <= 1; ++expand) {
        if (c.seven_bit != kBoth && c.seven_bit != seven) continue;
        if (c.expand_tabs != kBoth && c.expand_tabs != expand) continue;
        for (int reference = 0; reference <= 1; ++reference) {
          std::string ctx = std::string(c.name) + " seven_bit=" + std::to_string(seven) +
                            " expand_tabs=" + std::to_string(expand) +
                            (reference ? " (reference)" : " (fast)");
          // Failures of different cases come from the same source lines, so the trace is what
          // tells the case, the options and the loader.
          SCOPED_TRACE(ctx);
          LoadedLines l = load_with(c.bytes, load_options(seven, expand), reference != 0);
          EXPECT_EQ(c.result, l.result);
          // The loop below indexes the loaded lines by the expected count, so a wrong count has to
          // stop here. ASSERT leaves the whole test: the cases after it do not run.
          ASSERT_EQ(c.lines.size(), l.texts.size());
          for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(shown(c.lines[i]), shown(l.texts[i])) << "line " << i + 1;
            EXPECT_EQ(c.flags.empty() ? 0 : c.flags[i], l.flags[i]) << "line " << i + 1;
          }
          if (l.result == 1) expect_line_invariants(l, ctx);
        }
      }
    }
  }
}

// The same cases behind a long plain prefix, so the fast loader meets them in the middle of a
// file, after a run of lines it took as views.
TEST(LoaderRules, EachCaseAfterPlainLines) {
  std::string prefix;
  // The lengths lie between 1 and 170 and do not repeat, as 37 and 170 share no factor: 1, 38, 75,
  // 112, 149, 16 and so on. Some lines stay whole, others are cut once or twice. The last one ends
  // in CR LF, so the case begins at a line start.
  for (int i = 0; i < 40; ++i)
    prefix += letters(i * 37 % 170 + 1) + (i % 3 ? "\n" : "\r\n");
  for (const Case& c : cases()) {
    if (c.bytes.empty()) continue;
    for (int seven = 0; seven <= 1; ++seven) {
      for (int expand = 0; expand <= 1; ++expand) {
        if (c.seven_bit != kBoth && c.seven_bit != seven) continue;
        if (c.expand_tabs != kBoth && c.expand_tabs != expand) continue;
        SCOPED_TRACE(std::string(c.name) + " seven_bit=" + std::to_string(seven) +
                     " expand_tabs=" + std::to_string(expand));
        // The table's lines do not apply here, since the text behind a case can join it: the "c"
        // of "ab\nc" has no line end and runs into the first "a" of the prefix, giving "ca". The
        // byte-by-byte loader supplies the expected lines instead. The second prefix also shows
        // state that outlives a case, such as underlining never switched off.
        std::string bytes = prefix + c.bytes + prefix;
        LoadedLines fast = load_with(bytes, load_options(seven, expand), false);
        LoadedLines ref = load_with(bytes, load_options(seven, expand), true);
        EXPECT_EQ(ref.result, fast.result);
        EXPECT_EQ(ref.texts, fast.texts);
        EXPECT_EQ(ref.flags, fast.flags);
      }
    }
  }
}

TEST(LoaderRules, PlainLinesAreViewsOfTheBytes) {
  // Six line ends give seven lines, because the 100 columns are cut into 79 and 21. With tabs
  // kept, cuts, CR LF and trailing blanks must not cost a copy: each text, its line feed aside, is
  // still an unbroken run of the input.
  std::string bytes =
      "first line\n" + k100 + "\r\n" + "trailing   \n" + k79 + "\n" + "\tx\n" + "last\n";
  LoadedLines l = load_with(bytes, load_options(false, false), false);
  ASSERT_EQ(7u, l.texts.size());
  for (size_t i = 0; i < l.texts.size(); ++i)
    EXPECT_TRUE(l.views[i]) << "line " << i + 1;
  // Expanding affects only index 5: the tab at column 0 becomes eight blanks that are nowhere in
  // the input, so that text cannot be a view.
  LoadedLines e = load_with(bytes, load_options(false, true), false);
  ASSERT_EQ(7u, e.texts.size());
  EXPECT_FALSE(e.views[5]) << "an expanded tab is a text of its own";
  EXPECT_EQ("        x\n", e.texts[5]);
}

}  // namespace
