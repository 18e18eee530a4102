// Rectangles, attributes, windows, frames and pop-ups.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "platform/video.h"
#include "screen/console.h"
#include "support/harness.h"

// Checks the rectangle, attribute and window calls by drawing on the headless screen and reading
// cells, attributes and the cursor back. The fixture resets the program before each test, and the
// checks of untouched cells rely on that. Windows that open are freed by the test that made them.
// Openings that must fail run inside run_until_end, which catches the program's exit and hands
// over its status.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};

TEST_F(Windows, AttrByteIsASum) {
  // The four fields weigh 16, 1, 8 and 128 in turn: {0, 7, 1, 1} gives 7 + 8 + 128 = 0x8F.
  struct Case {
    Attributes a;
    int byte;
  } cases[] = {
      {{0, 6, 1, 0}, 0x0E},
      {{7, 0, 0, 0}, 0x70},
      {{0, 7, 1, 1}, 0x8F},
      {{4, 6, 1, 0}, 0x4E},
      {{0, 8, 0, 0}, 0x08} /* a foreground out of range spills into the bright bit */,
  };
  for (const Case& c : cases)
    EXPECT_EQ(attr_byte(&c.a), c.byte);
}

TEST_F(Windows, RectInside) {
  Rectangle screen{0, 0, 79, 24};
  Rectangle off{-5, -5, 200, 200};
  EXPECT_EQ(rect_inside(&off, &off), 1);  // the same record
  EXPECT_EQ(rect_inside(&off, &screen), 0);
  Rectangle in{1, 1, 78, 23};
  EXPECT_EQ(rect_inside(&in, &screen), 1);
}

TEST_F(Windows, OpenTheWholeScreenButNotMore) {
  Window* w = window_open(0, 0, 80, 25, 0, 7, 0, 0);
  EXPECT_EQ(w->ready, 0);
  window_free(w);
  // Width 81 is one column too many; height 25 from row 1 would end on row 25, past the last row,
  // 24.
  for (auto [top, width, height] : {std::tuple{0, 81, 1}, std::tuple{1, 80, 25}}) {
    HeadlessExit e = run_until_end([&] { window_open(top, 0, width, height, 0, 7, 0, 0); });
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(headless.out, "ERROR : Window won't fit on Screen\n");
    // Output accumulates, so without this the second case would compare against both messages.
    headless.out.clear();
  }
}

TEST_F(Windows, ClearMakesReadyAndCurrent) {
  Window* w = window_open(5, 10, 20, 3, 1, 7, 0, 0);
  // A nonzero column makes the reset by window_clear visible.
  w->cursor_col = 4;
  window_clear(w);
  EXPECT_EQ(w->ready, 1);
  EXPECT_EQ(w->cursor_col, 0);
  EXPECT_EQ(get_text_attr(), 0x17);
  EXPECT_EQ(attr_at(5, 10), 0x17);
  EXPECT_EQ(attr_at(7, 29), 0x17);
  // Three rows from row 5 end at row 7, so row 8 must keep its old attribute.
  EXPECT_EQ(attr_at(8, 10), 0x07);
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 10);
  window_free(w);
}

TEST_F(Windows, FramesOfWidthTwoAndHeightTwo) {
  Window* narrow = window_open(2, 2, 2, 4, 0, 7, 0, 0);
  window_frame(narrow);
  EXPECT_EQ(cells_text(2, 2, 2), "\xC9\xBB");
  EXPECT_EQ(cells_text(3, 2, 2), "\xBA\xBA");
  EXPECT_EQ(cells_text(5, 2, 2), "\xC8\xBC");
  Window* flat = window_open(10, 10, 5, 2, 0, 7, 0, 0);
  window_frame(flat);
  EXPECT_EQ(cells_text(10, 10, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(cells_text(11, 10, 5), "\xC8\xCD\xCD\xCD\xBC");
  window_free(narrow);
  window_free(flat);
}

TEST_F(Windows, PopupGeometry) {
  Attributes frame{4, 7, 1, 1}, inner{4, 7, 1, 1};
  Window* w = popup_open(&frame, &inner, 3, 2, 27, 5);
  // The frame lies one cell outside the requested area: rows 3 to 7 and columns 2 to 28 are text,
  // rows 2 and 8 and columns 1 and 29 are border.
  EXPECT_EQ(cells_text(2, 1, 1), "\xC9");
  EXPECT_EQ(cells_text(2, 29, 1), "\xBB");
  EXPECT_EQ(cells_text(8, 1, 1), "\xC8");
  EXPECT_EQ(cells_text(8, 29, 1), "\xBC");
  EXPECT_EQ(cells_text(5, 1, 1), "\xBA");
  EXPECT_EQ(cells_text(3, 2, 27), std::string(27, ' '));
  EXPECT_EQ(attr_at(3, 2), 0xCF);
  EXPECT_EQ(attr_at(2, 30), 0x07);  // nothing outside the frame
  EXPECT_EQ(w->rect->top, 3);
  EXPECT_EQ(w->rect->left, 2);
  EXPECT_EQ(w->rect->right, 28);
  EXPECT_EQ(w->rect->bottom, 7);
  EXPECT_EQ(w->ready, 1);
  int row, col;
  get_cursor(row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 2);
  window_free(w);
}
