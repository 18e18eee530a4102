// The video buffer: teletype output, rectangle scrolls and the BIOS services over the cells.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"

namespace {
std::string row_glyphs(int row, int from, int count) {
  std::string s;
  for (int c = from; c < from + count; ++c)
    s += static_cast<char>(video_get_byte(row, c));
  return s;
}

void fill_rows(int top, int bottom) {
  for (int r = top; r <= bottom; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      video_put(r, c, static_cast<uint8_t>('A' + r), 0x1E);
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { headless_reset(); }
};

TEST_F(VideoTest, TeletypeWrapsAtTheLastColumnAndScrollsAtTheBottom) {
  video_put(0, 0, 'T', 0x07);
  video_put(24, 0, 'x', 0x4E);
  video_set_cursor(24, 79);
  video_teletype('z');  // the last cell: wraps, and the whole screen moves up one line
  EXPECT_EQ(video.cursor_row, 24);
  EXPECT_EQ(video.cursor_col, 0);
  EXPECT_EQ(video_get_byte(23, 79), 'z');
  EXPECT_EQ(video_get_byte(23, 0), 'x');
  EXPECT_NE(video_get_byte(0, 0), 'T');
  // The freed row takes the attribute of the bottom row's first cell.
  EXPECT_EQ(video_get(24, 0).attr, 0x4E);
  EXPECT_EQ(video_get_byte(24, 0), ' ');
  ASSERT_EQ(video.scrolls.size(), 1u);
  EXPECT_EQ(video.scrolls[0].lines, 1);
}

TEST_F(VideoTest, TeletypeControlBytes) {
  video_put(3, 0, ' ', 0x17);
  video_set_cursor(3, 0);
  for (int ch : {int{'a'}, int{'b'}, 8, 13, 10, 7, 1})
    video_teletype(static_cast<uint8_t>(ch));
  EXPECT_EQ(row_glyphs(3, 0, 2), "ab");
  EXPECT_EQ(headless.out, "\a");  // BEL rings and leaves no glyph
  EXPECT_EQ(video.cursor_row, 4);
  EXPECT_EQ(video.cursor_col, 1);
  EXPECT_EQ(video_get(4, 0).glyph, U'\u263A');  // other control bytes show as glyphs
  EXPECT_EQ(video_get(3, 0).attr, 0x17);        // teletype keeps the cell's attribute
}

TEST_F(VideoTest, ScrollUpDownAndBlankARectangle) {
  fill_rows(1, 22);
  video_scroll(1, 0, 22, 79, 1, 0x70);
  EXPECT_EQ(row_glyphs(1, 0, 3), "CCC");
  EXPECT_EQ(row_glyphs(21, 0, 3), "WWW");
  EXPECT_EQ(row_glyphs(22, 0, 3), "   ");
  EXPECT_EQ(video_get(22, 5).attr, 0x70);
  video_scroll(1, 0, 22, 79, -2, 0x07);
  EXPECT_EQ(row_glyphs(1, 0, 1) + row_glyphs(2, 0, 1) + row_glyphs(3, 0, 1), "  C");
  ASSERT_EQ(video.scrolls.size(), 2u);
  EXPECT_EQ(video.scrolls[1].lines, -2);
  // Partial width: only the rectangle moves.
  fill_rows(0, 4);
  video_put(1, 10, '*', 0x07);
  video_scroll(0, 10, 4, 19, 1, 0x07);
  EXPECT_EQ(row_glyphs(0, 9, 2) + row_glyphs(0, 19, 2), "A*BA");
  EXPECT_EQ(row_glyphs(1, 9, 2), "BC");
  // As many lines as the height, or 0, blanks it and is no scroll to replay.
  video.scrolls.clear();
  video_scroll(0, 0, 4, 79, 5, 0x07);
  video_scroll(5, 0, 6, 79, 0, 0x07);
  EXPECT_EQ(row_glyphs(4, 0, 2), "  ");
  EXPECT_TRUE(video.scrolls.empty());
}

TEST_F(VideoTest, ScrollIsClippedToTheScreen) {
  fill_rows(20, 24);
  video_scroll(20, -5, 40, 200, 1, 0x07);
  EXPECT_EQ(row_glyphs(20, 0, 1) + row_glyphs(20, 79, 1), "VV");
  ASSERT_EQ(video.scrolls.size(), 1u);
  EXPECT_EQ(video.scrolls[0].bottom, 24);
  EXPECT_EQ(video.scrolls[0].right, 79);
}

TEST_F(VideoTest, BiosServices) {
  video_call(0x0200, 0, 0, 24 << 8 | 78);
  EXPECT_EQ(video_call(0x0300, 0, 0, 0), 24 << 8 | 78);
  video_call(0x0900 | 205, 0x4E, 5, 0);  // five cells from (24, 78) stop at the screen's end
  EXPECT_EQ(row_glyphs(24, 78, 2), "\xCD\xCD");
  EXPECT_EQ(video_get(24, 79).attr, 0x4E);
  EXPECT_EQ(video_get(0, 0).glyph, U' ');
  video_call(0x0100, 0, 0xFFFF, 0);
  EXPECT_EQ(video.cursor_start, 0xFF);
  EXPECT_TRUE(video.drawn);
}
TEST_F(VideoTest, TheHeightFollowsATallerTerminalUnlessFixed) {
  const struct {
    int terminal_rows;
    bool fixed;
    int rows;
  } cases[] = {{25, false, 25},
               {24, false, 25},
               {10, false, 25},
               {43, false, 43},
               {300, false, kMaxScreenRows},
               {50, true, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal_rows);
    headless_reset();
    video_put(3, 4, 'k', 0x1E);
    video_set_fixed_height(c.fixed);
    video_fit_terminal(c.terminal_rows);
    EXPECT_EQ(video_rows(), c.rows);
    EXPECT_EQ(video_take_height_change(), c.rows != 25);
    EXPECT_FALSE(video_take_height_change()) << "told once";
    EXPECT_EQ(row_glyphs(3, 4, 1), "k") << "the rows kept keep their cells";
  }
}

TEST_F(VideoTest, ATallerScreenIsWrittenAndScrolledToItsLastRow) {
  video_fit_terminal(50);
  video_put(49, 0, 'z', 0x07);
  EXPECT_EQ(row_glyphs(49, 0, 1), "z");
  video_put(50, 0, 'y', 0x07);  // off the screen: nothing
  video_set_cursor(49, 79);
  video_teletype('e');  // the whole screen scrolls at its own last row
  EXPECT_EQ(row_glyphs(48, 0, 1), "z");
  video_fit_terminal(25);
  EXPECT_EQ(video_rows(), 25);
  EXPECT_EQ(video.cursor_row, 24) << "the cursor stays on the screen";
}

}  // namespace

namespace {

TEST_F(VideoTest, AWideCharacterIsTwoCellsAndNeverHalfOfOne) {
  video_put_char(3, 10, U'\u4E2D', 2, 0x1E);
  EXPECT_EQ(video_get(3, 10).kind, kWideCell);
  EXPECT_EQ(video_get(3, 11).kind, kWideRight);
  EXPECT_EQ(video_get(3, 11).attr, 0x1E);
  video_put(3, 11, 'x', 0x07);  // over the right half: the left half becomes a blank
  EXPECT_EQ(video_get(3, 10), (Cell{U' ', 0x1E}));
  video_put_char(3, 10, U'\u4E2D', 2, 0x1E);
  video_put(3, 10, 'y', 0x07);  // over the left half: the right half becomes a blank
  EXPECT_EQ(video_get(3, 11), (Cell{U' ', 0x1E}));
  video_put_char(3, 79, U'\u4E2D', 2, 0x1E);  // no room for the second half
  EXPECT_EQ(video_get(3, 79), (Cell{U' ', 0x1E}));
}

TEST_F(VideoTest, MarksGoOntoTheCellUpToItsCap) {
  video_put_char(4, 0, U'e', 1, 0x07);
  for (int i = 0; i < 1000; ++i)
    video_add_mark(4, 0, U'\u0301');
  const Cell c = video_get(4, 0);
  for (int k = 0; k < kCellMarks; ++k)
    EXPECT_EQ(c.marks[k], U'\u0301');
  video_put_char(4, 2, U'\u4E2D', 2, 0x07);
  video_add_mark(4, 3, U'\u0301');  // onto the right half: the character's left half takes it
  EXPECT_EQ(video_get(4, 2).marks[0], U'\u0301');
  video_put(4, 0, 'a', 0x07);  // a new character has none
  EXPECT_EQ(video_get(4, 0).marks[0], 0u);
}

TEST_F(VideoTest, TeletypeOfWideCharactersAndMarks) {
  video_set_cursor(5, 79);
  video_teletype_char(U'\u4E2D', 2, 0x1E);  // only the last column left: it wraps first
  EXPECT_EQ(video_get(5, 79).glyph, U' ');
  EXPECT_EQ(video_get(6, 0).kind, kWideCell);
  EXPECT_EQ(video.cursor_row, 6);
  EXPECT_EQ(video.cursor_col, 2);
  video_teletype_char(U'\u0301', 0, 0x1E);
  EXPECT_EQ(video_get(6, 0).marks[0], U'\u0301');
  EXPECT_EQ(video.cursor_col, 2);
}

}  // namespace
