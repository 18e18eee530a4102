// Every mode follows the terminal's height: a resize while MARK mode, PRINT mode, continuous
// scrolling, the key summary, a menu, a prompt or the information screen waits for a key draws
// that mode again at once at the new height, with the status and message rows in their new
// places and the cursor and the chosen block on rows that show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "browser/fixture.h"
#include "containers/list.h"
#include "document/document.h"
#include "menus/fixture.h"
#include "screen/layout.h"
#include "support/env_guard.h"

namespace {
constexpr int kTall = 43, kTallPage = 40;

std::string downs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "<Down>";
  return s;
}

void tall(int64_t lines = 300) {
  browse_numbered(lines);
  menus_test::fill_shared_strings();
  headless_set_terminal_rows(kTall);
}

// The rows of the browse screen at 25 rows: the status row and the message row.
void expect_bottom_rows(const std::string& message) {
  EXPECT_EQ(video_rows(), 25);
  EXPECT_EQ(row_text(23), kStatusLine);
  EXPECT_EQ(shown(24), message);
}

int marked_line() {
  int64_t n = 0;
  for (ListItem it = list_head(doc.lines); it; it = item_next(it))
    if (item_flag(it)) n = item_number(it);
  return static_cast<int>(n);
}

TEST(FollowHeight, MarkModeShrinksOntoALineThatShows) {
  // The cursor on line 35 of 40; the terminal shrinks to 25 rows (22 text rows).
  tall();
  browse_keys("M" + downs(34) + "<Rows:25>");
  EXPECT_EQ(row_text(0).substr(0, 20), "== MARK Mode Active ");
  expect_bottom_rows(report(1));
  EXPECT_EQ(video.cursor_row, 22) << "on the last text row";
  EXPECT_EQ(attr_at(22, 0), highlight_attr);
  EXPECT_EQ(shown(22), "line 22");

  // Down stops at the new bottom; Enter Enter marks the line that shows.
  tall();
  browse_keys("M" + downs(34) + "<Rows:25><Down><Enter><Enter>");
  EXPECT_EQ(marked_line(), 22);

  // In the second stage the choice starts again on the line that shows.
  tall();
  browse_keys("M" + downs(34) + "<Enter><Right><Rows:25><Enter><Right><Enter>");
  EXPECT_EQ(marked_line(), 22);
  LineBuffer buf;
  EXPECT_EQ(item_text(list_item_at(doc.lines, 22), buf), "_\bl_\bine 22\n");

  // Grown: the mode goes on at the new height, the cursor where it was.
  browse_numbered(300);
  browse_keys("M" + downs(10) + "<Rows:50>");
  EXPECT_EQ(video_rows(), 50);
  EXPECT_EQ(row_text(48), kStatusLine);
  EXPECT_EQ(shown(49), report(1, 47));
  EXPECT_EQ(video.cursor_row, 11);
  EXPECT_EQ(attr_at(11, 0), highlight_attr);
}

TEST(FollowHeight, PrintModeKeepsTheBlockOnTheRowsThatShow) {
  // F to a new file; PRINT mode chooses lines 1-35 of the 40 shown, then the terminal shrinks.
  // The screen is read as it was when Esc (which gives the block up) was read.
  const std::string dir = scratch_path("print");
  std::filesystem::create_directories(dir);
  const CwdGuard cwd(dir);
  const std::string name = "block.txt";
  tall();
  headless.record_screens = true;
  browse_keys("F" + name + "<Enter>" + downs(34) + "<Rows:25><Esc>");
  auto at = [](int row) {
    std::string t = shot_text(-1, row);
    return t.erase(t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(at(0).substr(0, 20), "== PRINT Mode - Coll");
  EXPECT_EQ(shot(-1).cells.size(), 25u);
  EXPECT_EQ(shot_text(-1, 23), kStatusLine);
  EXPECT_EQ(at(24), "Use Arrow Keys to Mark Text, 'Return' to Process, 'Esc' to Abort");
  // The last chosen line on the second-to-last text row, the page moved under the block.
  EXPECT_EQ(at(21), "line 35");
  EXPECT_EQ(shot_attr(-1, 21, 0), highlight_attr);
  EXPECT_EQ(at(1), "line 15");
  EXPECT_EQ(shot_attr(-1, 1, 0), highlight_attr);
  EXPECT_EQ(at(22), "line 36");
  EXPECT_NE(shot_attr(-1, 22, 0), highlight_attr);
  EXPECT_EQ(shot(-1).cursor_row, 22);
  // Going on, the block grows from there and the page scrolls under row 21.
  tall();
  headless.record_screens = true;
  browse_keys("F" + name + "<Enter>" + downs(34) + "<Rows:25><Down><Down><Esc>");
  EXPECT_EQ(at(21), "line 37");
  EXPECT_EQ(at(1), "line 17");
  EXPECT_EQ(shot_text(-1, 23), kStatusLine);
}

TEST(FollowHeight, ContinuousScrollingStopsByTheNewPageHeight) {
  tall(100);
  browse_keys("*<Down>9<Enter><Wait:300000><Rows:25><Wait:100000000>x");
  EXPECT_EQ(browse.top_line, 79);
  EXPECT_EQ(shown(22), "line 100");
  expect_bottom_rows(report(79));
  // While the speed is asked for: the prompt on the new message row.
  tall(100);
  browse_keys("*<Down><Rows:25>");
  expect_bottom_rows("Enter Speed (0 is slowest, 9 is fastest):");
}

TEST(FollowHeight, BoxesMenusAndPromptsStayAtTheTop) {
  const struct {
    const char* keys;
    int row;
    std::string text;     // what row `row` shows (its first characters)
    std::string message;  // the message row
  } cases[] = {
      {"<F1>", 3, " Quillscroll Commands", report(1)},
      {"<Ins><F1>", 2, "Help on HELP", report(1)},
      {"<Esc>", 1, "line 1", report(1)},
      {"<Ins>", 0, "  HELP ", report(1)},
      {"<Ins>S", 2, "line 2", report(1)},
      {"S", 2, "Enter a search", report(1)},
      {"Sfoo", 2, "Enter a search", report(1)},
      {"Sfoo<Enter>", 7, "Is this OK?", report(1)},
      {"+", 1, "line 1", "Enter Number of Lines to Scroll:"},
      {"+12", 1, "line 1", "Enter Number of Lines to Scroll: 12"},
      {"+12<Enter>", 1, "line 1", "Press Up or Down Arrow Key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    tall();
    browse_keys(std::string(c.keys) + "<Rows:25>");
    EXPECT_NE(row_text(c.row).find(c.text), std::string::npos) << row_text(c.row);
    expect_bottom_rows(c.message);
    EXPECT_LT(video.cursor_row, 25);
  }
  // The quit menu keeps its rows and its bar; the cursor stays in it.
  tall();
  headless.record_screens = true;
  browse_keys("<Esc><Rows:25><Down>");
  EXPECT_EQ(shot_text(-1, 1, 53, 13), "[ QUIT MENU ]");
  EXPECT_EQ(shot_text(-1, 20, 0, 7), "line 20");
  EXPECT_EQ(shot_text(-1, 23), kStatusLine);
  EXPECT_EQ(shot(-1).cursor_row, 3) << "on the menu's bar";
  // The typed count goes on where it was.
  tall();
  browse_keys("+12<Rows:25>");
  EXPECT_EQ(video.cursor_row, 24);
  EXPECT_EQ(video.cursor_col, 35);
}

TEST(FollowHeight, TheInformationScreenIsDrawnWhole) {
  tall();
  browse_keys("<Ins>I<Rows:25>");
  EXPECT_EQ(video_rows(), 25);
  EXPECT_NE(row_text(1).find("Quillscroll - Release 2.00"), std::string::npos);
  for (int r = 4; r < 25; ++r)
    EXPECT_EQ(row_text(r), std::string(80, ' ')) << "row " << r;
}

}  // namespace
