// The title and information screens.
#include "help/title.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "support/harness.h"

namespace {
// The glyphs of a row from col on, as UTF-8 is awkward to compare: the code page 437 bytes.
std::string bytes(int row, int col, int width) { return cells_text(row, col, width); }

// The pieces add up to 74 glyphs: 1 corner, 21 bars, 1 tee, 50 bars, 1 corner. Drawn from column
// 3, the tee lands on column 25 and the last corner on 76, which are the columns the tests look at
// for the vertical lines.
const std::string kTopEdge =
    "\xC9" + std::string(21, '\xCD') + "\xCB" + std::string(50, '\xCD') + "\xBB";
const std::string kBottomEdge =
    "\xC8" + std::string(21, '\xCD') + "\xCA" + std::string(50, '\xCD') + "\xBC";
}  // namespace

TEST(TitleScreen, DrawsTheBoxInItsPlace) {
  program_reset(1);
  title_screen();
  EXPECT_EQ(row_text(0), std::string(80, ' '));
  EXPECT_EQ(bytes(1, 3, 74), kTopEdge);
  EXPECT_EQ(bytes(11, 3, 74), kBottomEdge);
  // Columns 4 to 24 are left out here because the logo fills them; the next test looks at those.
  // Row 4 is skipped in the right-hand panel because it holds the release text.
  for (int r = 2; r <= 10; ++r) {
    EXPECT_EQ(bytes(r, 3, 1), "\xBA") << r;
    EXPECT_EQ(bytes(r, 25, 1), "\xBA") << r;
    EXPECT_EQ(bytes(r, 76, 1), "\xBA") << r;
    EXPECT_EQ(bytes(r, 0, 3), "   ") << r;
    EXPECT_EQ(bytes(r, 77, 3), "   ") << r;
    if (r != 4) {
      EXPECT_EQ(bytes(r, 26, 50), std::string(50, ' ')) << r;
    }
  }
  // The release text is 26 glyphs, so it covers columns 39 to 64, with two blanks between it and
  // the left marker at 36 and three before the right one at 68.
  EXPECT_EQ(bytes(4, 36, 1), "\xAF");
  EXPECT_EQ(bytes(4, 39, 26), "Quillscroll - Release 2.00");
  EXPECT_EQ(bytes(4, 68, 1), "\xAE");
  EXPECT_EQ(bytes(4, 26, 10), std::string(10, ' '));
  EXPECT_EQ(bytes(12, 0, 80), std::string(80, ' '));
  // ASSERT rather than EXPECT stops at the first wrong cell, so one bad attribute does not print
  // up to 2000 failures.
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      ASSERT_EQ(attr_at(r, c), 0x03) << r << "," << c;
  EXPECT_EQ(get_echo(), 1);
  EXPECT_EQ(video.cursor_row, 0);
  EXPECT_EQ(video.cursor_col, 0);
  EXPECT_EQ(video.cursor_start, 6);
  EXPECT_EQ(video.cursor_end, 7);
  // The headless clock must read exactly 10,000 microseconds, so a longer or shorter wait on it
  // fails here.
  EXPECT_EQ(headless.now_micros, 1000 * 10);
}

TEST(TitleScreen, LogoStaysInsideItsRowsAndColumns) {
  program_reset(1);
  title_screen();
  const std::string blocks = "\xDB\xDE\xDD\xDF";
  int q_cells = 0, s_cells = 0;
  for (int r = 2; r <= 10; ++r)
    for (int c = 4; c <= 24; ++c) {
      std::string b = bytes(r, c, 1);
      if (b == " ") continue;
      ASSERT_NE(blocks.find(b), std::string::npos) << r << "," << c;
      // The two rectangles share rows 5 to 8 but split between columns 13 and 14, so a cell
      // belongs to one at most and is counted once.
      bool in_q = r >= 3 && r <= 8 && c >= 7 && c <= 13;
      bool in_s = r >= 5 && r <= 9 && c >= 14 && c <= 22;
      ASSERT_TRUE(in_q || in_s) << r << "," << c;
      (in_q ? q_cells : s_cells)++;
    }
  // Without these lower bounds a blank logo would pass, since the loop skips spaces.
  EXPECT_GT(q_cells, 10);
  EXPECT_GT(s_cells, 10);
}

TEST(TitleScreen, MonochromeIsBrightWhite) {
  program_reset(0);
  title_screen();
  EXPECT_EQ(attr_at(1, 3), 0x0F);
  EXPECT_EQ(attr_at(24, 79), 0x0F);
}

TEST(InfoScreen, DrawsTheBoxAndWaitsForAnyKey) {
  for (const char* key : {"x", "<Esc>", "<F11>", "<Down>"}) {
    program_reset(1);
    // Echo is switched on first so that the 0 expected below can come from info_screen itself.
    set_echo(1);
    keys(key);
    HeadlessExit e = run_until_end([] { info_screen(); });
    EXPECT_EQ(e.status, -1) << key;
    EXPECT_TRUE(headless.keys.empty()) << key;
  }
  // These checks read the screen left by the last pass of the loop, the one for the Down key.
  EXPECT_EQ(bytes(0, 2, 76), "\xC9" + std::string(74, '\xCD') + "\xBB");
  // 24 blanks, 26 glyphs of text and 24 blanks fill the 74 columns between the borders.
  EXPECT_EQ(bytes(1, 2, 76), "\xBA" + std::string(24, ' ') + "Quillscroll - Release 2.00" +
                                 std::string(24, ' ') + "\xBA");
  EXPECT_EQ(bytes(2, 2, 76), "\xBA" + std::string(74, ' ') + "\xBA");
  EXPECT_EQ(bytes(3, 2, 76), "\xC8" + std::string(74, '\xCD') + "\xBC");
  EXPECT_EQ(bytes(0, 0, 2), "  ");
  EXPECT_EQ(bytes(1, 78, 2), "  ");
  EXPECT_EQ(row_text(4), std::string(80, ' '));
  EXPECT_EQ(attr_at(1, 30), 0x03);
  EXPECT_EQ(get_echo(), 0);
  EXPECT_EQ(video.cursor_start, 6);
  program_reset(0);
  keys("x");
  info_screen();
  EXPECT_EQ(attr_at(0, 2), 0x0F);
}
