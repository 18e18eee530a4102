// The line display and screen save/restore.
#include "screen/line_display.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "support/harness.h"

class LineDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset(1);
    w = window_open(5, 10, 6, 3, 1, 7, 0, 0);  // rows 5-7, columns 10-15, attribute 0x17
  }
  void TearDown() override { window_free(w); }
  Window* w = nullptr;
};

TEST_F(LineDisplay, NotReadyOrEmptyDrawsNothing) {
  EXPECT_EQ(window_show_line(w, "abc\n"), 0);
  EXPECT_EQ(cells_text(5, 10, 3), "   ");
  window_clear(w);
  EXPECT_EQ(window_show_line(w, ""), 0);
}

TEST_F(LineDisplay, LoneLineFeedPaintsOneBlankAndMovesDown) {
  video_put(5, 10, 'Q', 0x70);
  window_clear(w);
  video_put(5, 10, 'Q', 0x70);
  EXPECT_EQ(window_show_line(w, "\n"), 1);
  EXPECT_EQ(cells_text(5, 10, 1), " ");
  EXPECT_EQ(attr_at(5, 10), 0x17);
  EXPECT_EQ(w->cursor_row, 1);
  EXPECT_EQ(w->cursor_col, 0);
}

TEST_F(LineDisplay, LineFeedOnTheBottomRowScrollsTheWindow) {
  window_clear(w);
  window_show_line(w, "one\n");
  window_show_line(w, "two\n");
  window_show_line(w, "abc\n");
  EXPECT_EQ(cells_text(5, 10, 3), "two");
  EXPECT_EQ(cells_text(6, 10, 3), "abc");
  EXPECT_EQ(cells_text(7, 10, 6), "      ");
  EXPECT_EQ(w->cursor_row, 2);
  EXPECT_EQ(w->cursor_col, 0);
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 10);
}

TEST_F(LineDisplay, ExactWidthThenLineFeedTakesTwoRows) {
  window_clear(w);
  window_show_line(w, "abcdef\n");
  EXPECT_EQ(cells_text(5, 10, 6), "abcdef");
  EXPECT_EQ(cells_text(6, 10, 1), " ");
  EXPECT_EQ(w->cursor_row, 2);
}

TEST_F(LineDisplay, UnderlinedRunsInTheUnderlineAttribute) {
  window_clear(w);
  window_show_line(w, "x_\by_\bz\n");
  EXPECT_EQ(cells_text(5, 10, 4), "xyz ");
  EXPECT_EQ(attr_at(5, 10), 0x17);
  EXPECT_EQ(attr_at(5, 11), 0x06);
  EXPECT_EQ(attr_at(5, 12), 0x06);
  EXPECT_EQ(attr_at(5, 13), 0x17);  // the blank the line feed paints
}

TEST_F(LineDisplay, UnderlinedRunWrapsLikePlainText) {
  window_clear(w);
  window_show_line(w, "abcd_\be_\bf_\bg\n");
  EXPECT_EQ(cells_text(5, 10, 6), "abcdef");
  EXPECT_EQ(cells_text(6, 10, 1), "g");
  EXPECT_EQ(attr_at(6, 10), 0x06);
}

TEST_F(LineDisplay, MonochromeUnderlineAttribute) {
  settings.colour_mode = 0;
  window_clear(w);
  window_show_line(w, "_\bq");
  EXPECT_EQ(attr_at(5, 10), 0x70);
}

TEST_F(LineDisplay, LoneUnderscoreAndBackspaceAreGlyphs) {
  window_clear(w);
  window_show_line(w, "_a\bb");
  EXPECT_EQ(cells_text(5, 10, 4), "_a\bb");
  EXPECT_EQ(w->cursor_col, 4);  // no line feed: the next call continues on the row
}

TEST_F(LineDisplay, DanglingUnderlinePrefixEndsTheProgram) {
  window_clear(w);
  for (const char* line : {"ab_\b\n", "ab_\b"}) {
    HeadlessExit e = run_until_end([&] { window_show_line(w, line); });
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(headless.out, "ERROR : Unexpected End of Line\n");
    headless.out.clear();
  }
}

TEST_F(LineDisplay, SaveAndRestoreRoundTrip) {
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      video_put(r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(r * 3 + c));
  std::vector<std::string> before;
  for (int r = 0; r < 25; ++r)
    before.push_back(row_text(r));
  int attr_before = attr_at(10, 40);
  SavedArea* area = screen_save(2, 2, 77, 19);
  Window* big = window_open(2, 2, 76, 18, 4, 7, 1, 1);
  window_frame(big);
  window_free(big);
  screen_restore(area);
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(row_text(r), before[static_cast<size_t>(r)]) << r;
  EXPECT_EQ(attr_at(10, 40), attr_before);
  EXPECT_EQ(run_until_end([] { screen_save(0, 0, 80, 24); }).status, 1);
  EXPECT_EQ(headless.out, "ERROR : Window won't fit on Screen\n");
}

// A line one column narrower than the window whose last character is underlined: the blank the
// line feed paints takes the row's last cell, and its wrap is the line's end, so the line takes
// one row like any line that fits (the page display shows one line per row).
TEST_F(LineDisplay, UnderlinedEndInTheLastColumnButOneTakesOneRow) {
  window_clear(w);
  window_show_line(w, "abcd_\be\n");
  window_show_line(w, "next\n");
  EXPECT_EQ(cells_text(5, 10, 6), "abcde ");
  EXPECT_EQ(attr_at(5, 14), 0x06);
  EXPECT_EQ(attr_at(5, 15), 0x17);
  EXPECT_EQ(cells_text(6, 10, 4), "next");
  EXPECT_EQ(w->cursor_row, 2);
  EXPECT_EQ(w->cursor_col, 0);
  // On the bottom row it scrolls the window once, as any line feed there does.
  window_show_line(w, "_\ba_\bb_\bc_\bd_\be\n");
  EXPECT_EQ(cells_text(5, 10, 4), "next");
  EXPECT_EQ(cells_text(6, 10, 6), "abcde ");
  EXPECT_EQ(cells_text(7, 10, 6), "      ");
  EXPECT_EQ(w->cursor_row, 2);
}

// UTF-8 text: a character per cell, wide ones in two, marks on the character before.
TEST_F(LineDisplay, Utf8CharactersFillTheirCells) {
  Window* wide = window_open(1, 0, 80, 2, 1, 7, 0, 0);
  window_clear(wide);
  EXPECT_EQ(window_show_line(wide, "R\xC3\xA9my \xE4\xB8\xADx e\xCC\x81!\n"), 1);
  EXPECT_EQ(cells_utf8(1, 0, 11), "R\xC3\xA9my \xE4\xB8\xADx e\xCC\x81!");
  EXPECT_EQ(video_get(1, 5).kind, kWideCell);
  EXPECT_EQ(video_get(1, 6).kind, kWideRight);
  EXPECT_EQ(video_get(1, 7).glyph, U'x');
  EXPECT_EQ(video_get(1, 9).marks[0], U'\u0301');
  EXPECT_EQ(wide->cursor_row, 1);
  // 79 columns that end in a wide character fit their row, as 79 plain ones do.
  window_clear(wide);
  EXPECT_EQ(window_show_line(wide, std::string(77, 'a') + "\xE4\xB8\xAD\n"), 1);
  EXPECT_EQ(wide->cursor_row, 1);
  EXPECT_EQ(wide->cursor_col, 0);
  // An underlined character is one whole character in the underline colour.
  window_clear(wide);
  window_show_line(wide, "_\b\xC3\xA9_\b\xE4\xB8\xADz\n");
  EXPECT_EQ(cells_utf8(1, 0, 4), "\xC3\xA9\xE4\xB8\xADz");
  EXPECT_EQ(attr_at(1, 0), underline_attr());
  EXPECT_EQ(attr_at(1, 2), underline_attr());
  EXPECT_EQ(attr_at(1, 3), 0x17);
  window_free(wide);
}

TEST_F(LineDisplay, AWideCharacterAtTheRightEdgeStartsTheNextRow) {
  window_clear(w);  // columns 10-15
  window_show_line(w, "abcde\xE4\xB8\xAD\n");
  EXPECT_EQ(cells_utf8(5, 10, 6), "abcde ");
  EXPECT_EQ(cells_utf8(6, 10, 2), "\xE4\xB8\xAD");
}

TEST_F(LineDisplay, BadBytesAndTheByteReadingShowCodePageGlyphs) {
  window_clear(w);
  window_show_line(w, "R\xC3m\n");  // a lead byte without its continuation
  EXPECT_EQ(cells_text(5, 10, 3), "R\xC3m");
  settings.byte_glyphs = 1;
  window_clear(w);
  window_show_line(w, "R\xC3\xA9m\n");
  EXPECT_EQ(cells_text(5, 10, 4), "R\xC3\xA9m");  // two glyphs
}

TEST_F(LineDisplay, AMarkWithNothingBeforeItIsLeftOut) {
  window_clear(w);
  window_show_line(w,
                   "\xCC\x81"
                   "ab\n");
  EXPECT_EQ(cells_utf8(5, 10, 3), "ab ");
}
