// Page display and scrolling on the browse screen.
#include "browser/page.h"

#include <gtest/gtest.h>

#include "app/browse_loop.h"
#include "browser/fixture.h"
#include "browser/frame.h"
#include "screen/layout.h"

namespace {

// The page shows lines top .. top + rows - 1 on rows 1.., the rest of the text rows blank.
void expect_page(int64_t top, int64_t rows) {
  for (int r = 1; r <= 22; ++r) {
    const int64_t line = top + r - 1;
    std::string want = r <= rows ? "line " + std::to_string(line) : "";
    EXPECT_EQ(shown(r), want) << "row " << r;
  }
  EXPECT_EQ(browse.top_line, top);
  EXPECT_EQ(item_number(browse_top_item()), top);
  EXPECT_EQ(shown(24), report(top));
}

TEST(BrowsePage, FirstPageOfASmallFileWithItsFixedRows) {
  browse_numbered(10);
  browse_keys("");
  expect_page(1, 10);
  EXPECT_EQ(row_text(0), kHintLine);
  EXPECT_EQ(attr_at(0, 0), 0x4E);
  EXPECT_EQ(row_text(23), kStatusLine);
  EXPECT_EQ(attr_at(23, 79), 0x70);
  EXPECT_EQ(attr_at(15, 40), 0x17);  // the blank text rows are in the text window's colours
  EXPECT_EQ(attr_at(24, 0), 0x07);
}

TEST(BrowsePage, FirstPageOfALongFileEndsOnTheBottomRowWithoutScrolling) {
  browse_numbered(100);
  browse_keys("");
  expect_page(1, 22);
}

// A marked line of 79 columns whose last character is underlined keeps to its own row: the
// lines after it stay on their rows and the first line stays on the screen.
TEST(BrowsePage, FullWidthLineEndingUnderlinedTakesOneRow) {
  std::vector<std::string> lines;
  for (int64_t i = 1; i <= 30; ++i)
    lines.push_back(numbered_line(i));
  // The text takes 6 + 72 + 1 = 79 columns but 81 bytes before its line feed, because the
  // underscore, the backspace and the Z share one column; counting bytes would overrun the
  // 80-column row.
  lines[0] = "line 1" + std::string(72, '.') + "_\bZ\n";  // 79 columns
  browse_lines(lines);
  browse_keys("");
  EXPECT_EQ(shown(1), "line 1" + std::string(72, '.') + "Z");
  for (int r = 2; r <= 22; ++r)
    EXPECT_EQ(shown(r), "line " + std::to_string(r)) << "row " << r;
}

TEST(BrowsePage, PageDownMovesTwentyOneLinesAndStopsAtTheEnd) {
  // Each press adds 21, keeping one line of the old page: 1, 22, 43, 64. A fourth would give 85,
  // but the last full page of 100 lines starts at 100 - 22 + 1 = 79.
  const struct {
    int presses;
    int64_t top;
  } cases[] = {{1, 22}, {2, 43}, {3, 64}, {4, 79}, {5, 79}};
  for (const auto& c : cases) {
    browse_numbered(100);
    std::string script;
    for (int i = 0; i < c.presses; ++i)
      script += "<PgDn>";
    browse_keys(script);
    SCOPED_TRACE(c.presses);
    expect_page(c.top, 22);
  }
}

TEST(BrowsePage, EndHomeAndPageUp) {
  browse_numbered(100);
  browse_keys("<End>");
  expect_page(79, 22);
  // No new buffer is built between the runs, so each starts where the last one stopped: 79 - 21 =
  // 58.
  browse_keys("<PgUp>");
  expect_page(58, 22);
  browse_keys("<Home>");
  expect_page(1, 22);
}

TEST(BrowsePage, ATwentyThreeLineFilePagesByOneLine) {
  // The last full page starts at 23 - 22 + 1 = 2, so a page down moves by 1 instead of 21.
  browse_numbered(23);
  browse_keys("<PgDn>");
  expect_page(2, 22);
  browse_numbered(23);
  browse_keys("<End>");
  expect_page(2, 22);
}

TEST(BrowsePage, KeysThatCannotMoveThePageLeaveTheScreenAlone) {
  const struct {
    const char* to_start;
    const char* key;
  } cases[] = {{"", "<Up>"},        {"", "<Home>"},      {"", "<PgUp>"},
               {"<End>", "<Down>"}, {"<End>", "<PgDn>"}, {"<End>", "<End>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    browse_numbered(100);
    browse_keys(c.to_start);
    const std::string before = snapshot();
    const int flushes = headless.flushes;
    browse_keys(c.key);
    EXPECT_EQ(screen_difference(before, snapshot()), "");
    EXPECT_EQ(bells(), 0);
    EXPECT_GT(headless.flushes, flushes);  // the key was read
  }
}

TEST(BrowsePage, ASingleDownScrollsTheWindowAndDrawsOnlyTheNewBottomLine) {
  browse_numbered(100);
  browse_keys("");
  video_put(5, 70, 'Z', 0x17);  // a cell only a redraw would clear
  video.scrolls.clear();
  browse.top_line = scroll_by_key(Key::Down, 1, browse.top_line);
  ASSERT_EQ(video.scrolls.size(), 1u);
  const ScrollOp& op = video.scrolls[0];
  // Rows 1 to 22 are the text window; the hint line on row 0 and the rows 23 and 24 below must not
  // move with it.
  EXPECT_EQ(op.top, 1);
  EXPECT_EQ(op.bottom, 22);
  EXPECT_EQ(op.left, 0);
  EXPECT_EQ(op.right, 79);
  EXPECT_EQ(op.lines, 1);
  EXPECT_EQ(op.attr, 0x17);
  EXPECT_EQ(video_get_byte(4, 70), 'Z');
  video_put(4, 70, ' ', 0x17);
  expect_page(2, 22);
}

TEST(BrowsePage, ASingleUpScrollsTheWindowDownAndDrawsTheTopLine) {
  browse_numbered(100);
  browse_keys("<PgDn>");
  video_put(5, 70, 'Z', 0x17);
  video.scrolls.clear();
  browse.top_line = scroll_by_key(Key::Up, 1, browse.top_line);
  ASSERT_EQ(video.scrolls.size(), 1u);
  EXPECT_EQ(video.scrolls[0].lines, -1);
  EXPECT_EQ(video_get_byte(6, 70), 'Z');
  video_put(6, 70, ' ', 0x17);
  expect_page(21, 22);
}

TEST(BrowsePage, OnlyAFinalLineFeedIsDroppedFromABottomRowLine) {
  // The last line of a file may be one character without a line end.
  std::vector<std::string> lines;
  for (int i = 1; i <= 22; ++i)
    lines.push_back(numbered_line(i));
  lines.push_back("x");
  browse_lines(lines);
  browse_keys("<Down>");
  EXPECT_EQ(shown(22), "x");
  EXPECT_EQ(shown(1), "line 2");
  browse_lines(lines);
  browse_keys("<End>");
  EXPECT_EQ(shown(22), "x");

  lines.resize(21);
  lines.push_back("y");  // a short file of exactly 22 lines
  browse_lines(lines);
  browse_keys("");
  EXPECT_EQ(shown(22), "y");
  EXPECT_EQ(shown(1), "line 1");
}

TEST(BrowsePage, AShortFileIgnoresEveryPagingKey) {
  for (const char* key :
       {"<PgDn>", "<PgUp>", "<Home>", "<End>", "<Down>", "<Up>", "+3<Enter><Down>"}) {
    SCOPED_TRACE(key);
    browse_numbered(10);
    browse_keys(key);
    expect_page(1, 10);
  }
  browse_numbered(22);
  browse_keys("<Down><End>");
  expect_page(1, 22);
}

TEST(BrowsePage, APageNearTheEndStopsAtTheLastLine) {
  browse_numbered(100);
  browse.top_line = 90;
  browse_keys("");
  expect_page(90, 11);
  EXPECT_EQ(attr_at(15, 0), 0x17);

  browse.top_line =
      scroll_by_key(Key::Down, 1, browse.top_line);  // the last line is on the page already
  expect_page(90, 11);
  // Up counts from where the page is and does not snap to 79 first: 90 - 5 = 85 leaves 16 lines,
  // and one more Up gives 84 with 17.
  browse.top_line = scroll_by_key(Key::Up, 5, browse.top_line);
  expect_page(85, 16);
  browse.top_line = scroll_by_key(Key::Up, 1, browse.top_line);
  expect_page(84, 17);
}

TEST(BrowsePage, CountedMovesStopAtEitherEnd) {
  // With 100 lines, moves down stop at 79: 70 + 21 = 91 is cut to 79, as 3 - 5 is raised to 1 at
  // the other end. A page already beyond 79 stays at 90 instead of being pulled back, and a count
  // of 0 or the Tab key changes nothing.
  const struct {
    KeyCode key;
    int64_t top, count, want;
  } cases[] = {
      {Key::Down, 1, 500, 79}, {Key::Down, 1, 5, 6},   {Key::Up, 3, 5, 1},   {Key::Up, 50, 20, 30},
      {Key::Down, 79, 1, 79},  {Key::Down, 90, 3, 90}, {Key::Up, 1, 1, 1},   {Key::Down, 1, 0, 1},
      {Key::PgDn, 70, 1, 79},  {Key::PgUp, 10, 1, 1},  {Key::End, 5, 1, 79}, {Key::Tab, 5, 1, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(page_target(c.key, c.top, c.count, 100), c.want) << c.top;

  browse_numbered(100);
  browse_keys("");
  video.scrolls.clear();
  browse.top_line = scroll_by_key(Key::Down, 500, browse.top_line);
  EXPECT_TRUE(video.scrolls.empty());  // a counted move redraws the page once
  expect_page(79, 22);
}

TEST(BrowsePage, AnEmptyBufferDrawsNothing) {
  browse_lines({});
  browse_keys("<PgDn><End><Down><Up><Home>");
  for (int r = 1; r <= 22; ++r)
    EXPECT_EQ(shown(r), "");
  EXPECT_EQ(shown(24), report(1));
  EXPECT_FALSE(browse_top_item());
}

TEST(BrowsePage, LineNumbersAreWide) {
  browse_numbered(100000);
  std::string script;
  // The last top is 100000 - 22 + 1 = 99979. At 21 lines a press it is reached after 4761 presses,
  // and the remaining ones must not move the page.
  for (int i = 0; i < 4800; ++i)
    script += "<PgDn>";
  browse_keys(script);
  EXPECT_EQ(shown(24), "Top Line = 99979, Bottom Line = 100000");
  EXPECT_EQ(shown(22), "line 100000");
  EXPECT_EQ(shown(1), "line 99979");
  browse_keys("<Home><End>");
  EXPECT_EQ(shown(24), "Top Line = 99979, Bottom Line = 100000");
}

TEST(BrowseFrame, RestoreHeaderLeavesTheTextRowsAlone) {
  browse_numbered(100);
  browse_keys("<PgDn>");
  const std::string before = snapshot();
  write_header("MENU BAR");
  window_clear(message_window);
  // With the flag cleared here, the 1 expected below has to come from the restore and from
  // browse_apply taking over its result.
  browse.screen_drawn = 0;
  browse_apply(restore_header());
  EXPECT_EQ(browse.screen_drawn, 1);
  EXPECT_EQ(screen_difference(before, snapshot()), "");
}

}  // namespace
