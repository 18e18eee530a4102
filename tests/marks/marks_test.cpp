// Marks: the underline form, de_mark, MARK mode and unmarking.
#include "marks/marks.h"

#include <gtest/gtest.h>

#include "app/browse_loop.h"
#include "browser/counted.h"
#include "browser/fixture.h"
#include "document/document.h"
#include "platform/video.h"
#include "screen/layout.h"

namespace {

// Cell attributes the tests expect on the drawn page: a marked character, ordinary text, and the
// cell or run picked out in MARK mode. The last is the text value with its two hex digits swapped.
constexpr int kUnderlineColour = 0x06, kText = 0x17, kHighlight = 0x71;

// An underscore goes only when a backspace follows it directly. In "__\bx" the first underscore is
// followed by another underscore, so it stays, and the second goes with its backspace, giving
// "_x".
TEST(DeMark, DropsOnlyTheUnderlining) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"_\bab", "ab"},
      {"x\b_", "x_"},  // a lone backspace goes, the underscore after it stays
      {"abc_\bd_\be_\bf_\bg_\bhij\n", "abcdefghij\n"},
      {"__\bx\n", "_x\n"},
      {"a_b\n", "a_b\n"},
      {"\b\b\n", "\n"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(de_mark(c.in), c.out) << c.in;
}

// Start counts from 0, and a width reaching past the text is cut short: start 1, width 2 on "ab\n"
// marks just the b.
TEST(UnderlineRange, TurnsTheRunIntoUnderlineSequences) {
  const struct {
    const char* line;
    int64_t start, width;
    const char* marked;
  } cases[] = {
      {"abcdefghij\n", 3, 5, "abc_\bd_\be_\bf_\bg_\bhij\n"},
      {"abcdefghij\n", 0, 1, "_\babcdefghij\n"},
      {"ab\n", 1, 2, "a_\bb\n"},  // the line feed never becomes a sequence
      {"\n", 0, 1, "\n"},
      {"x", 0, 1, "_\bx"},  // a last line without a line end
  };
  for (const auto& c : cases) {
    // Each case loads its own one-line document, so the item has to be fetched after this call.
    browse_lines({c.line});
    ListItem item = list_head(doc.lines);
    underline_range(item, c.start, c.width);
    EXPECT_EQ(line_text(1), c.marked) << c.line;
    // The flag is set even when no character could be underlined, as with "\n", so text and flag
    // have to be checked separately.
    EXPECT_EQ(item_flag(item), 1);
    // Round trip: stripping the sequences must give back the line exactly as loaded.
    EXPECT_EQ(de_mark(line_text(1)), c.line);
  }
}

// The first three lines are a long, a short and an empty one, which give the tests their edge
// cases. Numbering resumes at 4 so that each later line's number equals its position in the list.
std::vector<std::string> letters_file() {
  std::vector<std::string> lines = {"abcdefghij\n", "ab\n", "\n"};
  for (int i = 4; i <= 100; ++i)
    lines.push_back(numbered_line(i));
  return lines;
}

// The first Enter fixes the start of the run and the second its end, both inclusive. Three Rights,
// Enter, four Rights, Enter gives columns 3 to 7, five characters. In the last case nine Rights
// reach j and the tenth changes nothing.
TEST(MarkMode, MarksTheChosenRunAndTheRepaintShowsIt) {
  const struct {
    const char* script;
    const char* marked;
    int from, to;  // the underlined columns of row 1
  } cases[] = {
      {"M<Enter><Enter>", "_\babcdefghij\n", 0, 0},
      {"M<Right><Right><Right><Enter><Right><Right><Right><Right><Enter>",
       "abc_\bd_\be_\bf_\bg_\bhij\n", 3, 7},
      {"M<Right><Enter><Right><Right><Left><Enter>", "a_\bb_\bcdefghij\n", 1, 2},
      {"m<Enter>"
       "<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Enter>",
       "_\ba_\bb_\bc_\bd_\be_\bf_\bg_\bh_\bi_\bj\n", 0, 9},  // stops at the last character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    browse_lines(letters_file());
    browse_keys(c.script);
    EXPECT_EQ(line_text(1), c.marked);
    EXPECT_EQ(item_flag(list_head(doc.lines)), 1);
    // The sequences are in the stored line but take no cells on the screen; only the colour shows
    // the mark.
    EXPECT_EQ(shown(1), "abcdefghij");
    // Columns 10 and 11 lie past the ten letters, so colour spilling over the end of the run would
    // be caught.
    for (int col = 0; col <= 11; ++col)
      EXPECT_EQ(attr_at(1, col), col >= c.from && col <= c.to ? kUnderlineColour : kText) << col;
    EXPECT_EQ(row_text(0), kHintLine);
  }
}

TEST(MarkMode, ShowsItsCursorAndRunByAttributesOnly) {
  browse_lines(letters_file());
  // An empty script still paints the page, which must happen before its text is saved for
  // comparison.
  browse_keys("");
  const std::string text_before = row_text(1);
  browse_keys("M<Right><Right>");  // first stage: one cell
  EXPECT_EQ(row_text(0), "== MARK Mode Active " + std::string(60, '='));
  EXPECT_EQ(row_text(1), text_before);
  // In the first stage the highlight moves with the cursor instead of growing, so the cell just
  // left is back to the text colour.
  EXPECT_EQ(attr_at(1, 1), kText);
  EXPECT_EQ(attr_at(1, 2), kHighlight);
  EXPECT_EQ(video.cursor_row, 1);
  EXPECT_EQ(video.cursor_col, 2);
  EXPECT_EQ(video.cursor_start, 6);
  EXPECT_EQ(video.cursor_end, 7);

  browse_lines(letters_file());
  // Down and Up return to row 1, Right and Enter fix the start at column 1, three Rights extend
  // the run to 4 and Left draws it back to 3. Column 4 and row 2 must therefore have lost their
  // highlight.
  browse_keys("M<Down><Up><Right><Enter><Right><Right><Right><Left>");  // second stage: the run
  for (int col = 0; col <= 5; ++col)
    EXPECT_EQ(attr_at(1, col), col >= 1 && col <= 3 ? kHighlight : kText) << col;
  EXPECT_EQ(attr_at(2, 0), kText);
  EXPECT_EQ(row_text(1), text_before);
}

// A refused move rings once, while a key with no meaning in the current stage stays silent. For
// the bottom row, 21 Downs go from row 1 to row 22 and the next is refused.
TEST(MarkMode, RefusedMovesRingAndChangeNothing) {
  const struct {
    const char* script;
    int bells;
  } cases[] = {
      {"M<Up><Esc>", 1},
      {"M<Left><Esc>", 1},
      {"M<Down><Right><Right><Esc>", 1},  // "ab": the run start stops at b
      {"M<Down><Down><Right><Esc>", 1},   // an empty line
      {"M<Enter><Left><Esc>", 1},         // the run cannot end before it starts
      {"M<Down><Enter><Right><Right><Esc>", 1},
      {"M<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
       "<Down>"
       "<Down><Down><Down><Down><Down><Down><Esc>",
       1},                                   // the 22nd Down: the page's bottom row
      {"M<Enter><Up><Down><Tab>x<Esc>", 0},  // ignored in the second stage
      {"M<Tab><F2>x<Esc>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Reloading also starts the bell count afresh, which the exact count checked below relies on.
    browse_lines(letters_file());
    browse_keys(c.script);
    EXPECT_EQ(bells(), c.bells);
    for (int64_t n = 1; n <= 100; ++n)
      EXPECT_EQ(item_flag(list_item_at(doc.lines, n)), 0);
    EXPECT_EQ(line_text(1), "abcdefghij\n");
    EXPECT_EQ(line_text(2), "ab\n");
  }
}

TEST(MarkMode, DownStopsAtTheLastLineOfAShortFile) {
  browse_lines({"one\n", "two\n", "three\n"});
  browse_keys("M<Down><Down><Down><Esc>");
  EXPECT_EQ(bells(), 1);
}

// On a line that already has a mark, a single Enter is enough to leave MARK mode, and it removes
// the mark just as Esc does.
TEST(MarkMode, RightIsRefusedOnAMarkedLineAndEndingThereUnmarksIt) {
  for (const char* end : {"<Enter>", "<Esc>"}) {
    SCOPED_TRACE(end);
    browse_lines(letters_file());
    underline_range(list_item_at(doc.lines, 2), 0, 2);
    browse_keys(std::string("M<Down><Right>") + end);
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(line_text(2), "ab\n");
    EXPECT_EQ(item_flag(list_item_at(doc.lines, 2)), 0);
  }
}

TEST(MarkMode, ReturnsWhetherALineWasMarked) {
  const struct {
    const char* script;
    int result;
  } cases[] = {{"<Enter><Enter>", 1}, {"<Esc>", 0}, {"<Enter><Esc>", 0}, {"<Down><Enter>", 0}};
  for (const auto& c : cases) {
    browse_lines(letters_file());
    underline_range(list_item_at(doc.lines, 2), 0, 1);
    // Paints the page first, because mark_mode is called directly here and not through the browse
    // loop.
    browse_keys("");
    keys(c.script);
    const Done done = mark_mode();
    // Carries out what mark_mode left for its caller to do; the screen state is checked only after
    // that.
    browse_apply(done.after);
    EXPECT_EQ(done.result, c.result) << c.script;
    EXPECT_EQ(browse.screen_drawn, 0);
    EXPECT_EQ(video.cursor_start, 0xFF);  // hidden again
  }
  browse_lines({});
  EXPECT_EQ(mark_mode().result, 0);
  EXPECT_EQ(bells(), 1);
}

TEST(MarkMode, AnEmptyLineIsMarkedByItsFlagAndStopsNavigation) {
  browse_lines(letters_file());
  browse_keys("M<Down><Down><Enter><Enter>");
  EXPECT_EQ(line_text(3), "\n");
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 3)), 1);
  browse_keys("<PgDn><Left>");
  EXPECT_EQ(browse.top_line, 3);
  EXPECT_EQ(shown(1), "");
  EXPECT_EQ(shown(2), "line 4");
}

TEST(MarkMode, CtrlBreakEndsItAsEscWithoutTakingTheKey) {
  const struct {
    const char* script;
    bool line2_marked_before;
  } cases[] = {
      {"M<Right><Break>", false}, {"M<Enter><Right><Break>", false}, {"M<Down><Break>", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    browse_lines(letters_file());
    if (c.line2_marked_before) underline_range(list_item_at(doc.lines, 2), 0, 1);
    const HeadlessExit end = browse_keys(c.script);
    EXPECT_FALSE(end.script_ended);
    EXPECT_EQ(end.status, 1);  // the browse loop found the keystroke
    for (int64_t n = 1; n <= 100; ++n)
      EXPECT_EQ(item_flag(list_item_at(doc.lines, n)), 0);
    EXPECT_EQ(line_text(1), "abcdefghij\n");
    EXPECT_EQ(line_text(2), "ab\n");
  }
}

TEST(UnmarkAll, RemovesEveryMarkAndRepaints) {
  browse_lines(letters_file());
  underline_range(list_item_at(doc.lines, 1), 2, 3);
  underline_range(list_item_at(doc.lines, 50), 0, 4);
  item_set_flag(list_item_at(doc.lines, 3), 1);
  browse_keys("");
  EXPECT_EQ(attr_at(1, 2), kUnderlineColour);
  browse_keys("U");
  EXPECT_EQ(line_text(1), "abcdefghij\n");
  EXPECT_EQ(line_text(50), "line 50\n");
  for (int64_t n = 1; n <= 100; ++n)
    EXPECT_EQ(item_flag(list_item_at(doc.lines, n)), 0);
  EXPECT_EQ(attr_at(1, 2), kText);

  const std::string before = snapshot();
  browse_keys("U");  // with no marks it only repaints
  EXPECT_EQ(screen_difference(before, snapshot()), "");
  EXPECT_EQ(bells(), 0);
}

}  // namespace

namespace {

// Character indexes: a UTF-8 character (with the marks after it) is one character.
TEST(UnderlineRange, CountsCharactersOfUtf8Text) {
  // The two-byte é gets one sequence, placed before its first byte. In the last case the combining
  // accent stays attached to its e, so one sequence covers both.
  const struct {
    const char* line;
    int64_t start, width;
    const char* marked;
  } cases[] = {
      {"R\xC3\xA9my\n", 1, 2, "R_\b\xC3\xA9_\bmy\n"},
      {"\xE4\xB8\xAD\xE5\x9B\xBDx\n", 1, 5, "\xE4\xB8\xAD_\b\xE5\x9B\xBD_\bx\n"},
      {"e\xCC\x81x\n", 0, 1, "_\be\xCC\x81x\n"},
  };
  for (const auto& c : cases) {
    browse_lines({c.line});
    underline_range(list_head(doc.lines), c.start, c.width);
    EXPECT_EQ(line_text(1), c.marked) << c.line;
    EXPECT_EQ(de_mark(line_text(1)), c.line);
  }
}

TEST(MarkMode, MovesByCharactersOverWideOnes) {
  std::vector<std::string> lines = {
      "a\xE4\xB8\xAD\xC3\xA9"
      "bc\n"};  // a 中 é b c
  for (int i = 2; i <= 30; ++i)
    lines.push_back(numbered_line(i));
  browse_lines(lines);
  browse_keys("M<Right><Right>");
  EXPECT_EQ(video.cursor_col, 3);  // on é, after the two cells of 中
  EXPECT_EQ(attr_at(1, 3), kHighlight);
  browse_lines(lines);
  browse_keys("M<Right><Enter><Right>");
  // The run is two characters but three cells: 中 fills columns 1 and 2, é column 3.
  for (int col = 0; col <= 4; ++col)
    EXPECT_EQ(attr_at(1, col), col == 1 || col == 2 || col == 3 ? kHighlight : kText) << col;
  browse_lines(lines);
  browse_keys("M<Right><Enter><Right><Enter>");
  EXPECT_EQ(line_text(1),
            "a_\b\xE4\xB8\xAD_\b\xC3\xA9"
            "bc\n");
  EXPECT_EQ(attr_at(1, 1), kUnderlineColour);
  EXPECT_EQ(attr_at(1, 2), kUnderlineColour);
  EXPECT_EQ(attr_at(1, 3), kUnderlineColour);
  EXPECT_EQ(attr_at(1, 4), kText);
  // Right stops at the line's last character, counted in characters.
  browse_lines(lines);
  const int before = bells();
  // Four Rights reach c, at column 5 because 中 takes two cells; the fifth is refused and rings.
  browse_keys("M<Right><Right><Right><Right><Right>");
  EXPECT_EQ(bells(), before + 1);
  EXPECT_EQ(video.cursor_col, 5);
}

// A Hangul syllable written as conjoining jamo is one wide character (its vowel and final join
// it), and an Indic spacing vowel sign one character of its own column.
TEST(MarkMode, JamoJoinTheirSyllableAndSpacingVowelSignsTakeAColumn) {
  const std::string han = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB";  // 한 in jamo
  const std::string guk = "\xE1\x84\x80\xE1\x85\xAE\xE1\x86\xA8";  // 국
  const std::string hi = "\xE0\xA4\xB9\xE0\xA4\xBF";                  // हि
  std::vector<std::string> lines = {han + guk + "x\n", hi + "x\n"};
  for (int i = 3; i <= 30; ++i)
    lines.push_back(numbered_line(i));
  browse_lines(lines);
  browse_keys("M<Right><Enter><Enter>");
  EXPECT_EQ(cells_utf8(1, 0, 5), han + guk + "x");
  // One Right passes all three jamo of the first syllable, so the sequence lands before the
  // second, which fills columns 2 and 3.
  EXPECT_EQ(line_text(1), han + "_\b" + guk + "x\n");
  for (int col = 0; col <= 4; ++col)
    EXPECT_EQ(attr_at(1, col), col == 2 || col == 3 ? kUnderlineColour : kText) << col;
  browse_lines(lines);
  browse_keys("M<Down><Right><Enter><Enter>");
  EXPECT_EQ(cells_utf8(2, 0, 3), hi + "x");
  // Here one Right stops on the vowel sign, so the sequence falls between the consonant and its
  // vowel.
  EXPECT_EQ(line_text(2), "\xE0\xA4\xB9_\b\xE0\xA4\xBFx\n");
}

}  // namespace
