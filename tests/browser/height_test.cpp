// The browse screen on a terminal taller than 25 rows: the text window takes every row between
// the header and the status row, and every command that moves or fills the page follows it.
#include <gtest/gtest.h>

#include "app/browse_loop.h"
#include "browser/fixture.h"
#include "containers/stack.h"
#include "document/document.h"
#include "marks/marks.h"
#include "output/collect.h"
#include "screen/layout.h"
#include "search/search.h"

namespace {
constexpr int kRows = 43, kPage = 40;  // a terminal of 43 rows: 40 text rows

// A numbered file browsed on a terminal of `rows` rows.
void tall(int64_t lines, int rows = kRows) {
  browse_numbered(lines);
  headless_set_terminal_rows(rows);
}

TEST(TallScreen, TheRowsOfTheScreen) {
  tall(300);
  browse_keys("");
  EXPECT_EQ(video_rows(), kRows);
  EXPECT_EQ(browse.page_rows, kPage);
  EXPECT_EQ(row_text(0), kHintLine);
  EXPECT_EQ(shown(1), "line 1");
  EXPECT_EQ(shown(kPage), "line 40");
  EXPECT_EQ(row_text(kRows - 2), kStatusLine);
  EXPECT_EQ(shown(kRows - 1), report(1, kPage));
  EXPECT_EQ(attr_at(kPage, 0), 0x17);
  EXPECT_EQ(attr_at(kRows - 2, 0), 0x70);
}

TEST(TallScreen, PagingAndScrollingFollowTheHeight) {
  const struct {
    const char* keys;
    int64_t top;
  } cases[] = {
      {"<PgDn>", 40},
      {"<PgDn><PgUp>", 1},
      {"<End>", 261},
      {"<End><Home>", 1},
      {"<Down>", 2},
      {"<End><Down>", 261},
      {"+5<Enter><Down>", 6},
      {"+500<Enter><Down>", 261},
      {"*<Down>9<Enter><Wait:100000000>x", 261},
      {" ", 40},
      {"G", 261},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    tall(300);
    browse_keys(c.keys);
    EXPECT_EQ(browse.top_line, c.top);
    EXPECT_EQ(shown(1), "line " + std::to_string(c.top));
    EXPECT_EQ(shown(kPage), "line " + std::to_string(c.top + kPage - 1));
    EXPECT_EQ(shown(kRows - 1), report(c.top, kPage));
  }
}

TEST(TallScreen, AFileOfLessThanAPageAndOneIsShort) {
  for (int64_t lines : {40, 41}) {
    SCOPED_TRACE(lines);
    tall(lines);
    browse_keys("<PgDn>");
    EXPECT_EQ(doc.short_file, lines == 40 ? 1 : 0);
    EXPECT_EQ(browse.top_line, lines == 40 ? 1 : 2);
    EXPECT_EQ(shown(kRows - 1), report(browse.top_line, kPage));
  }
}

TEST(TallScreen, AMarkBelowThePageComesOnTheBottomRow) {
  tall(300);
  underline_range(list_item_at(doc.lines, 100), 0, 2);
  browse_keys("<Right>");
  EXPECT_EQ(browse.top_line, 61);
  EXPECT_EQ(attr_at(kPage, 0), 0x06);  // line 100, underlined, on the last text row
  browse_keys("<Home><Left>");
  EXPECT_EQ(row_text(0).substr(0, 17), "  No Mark Found -");
}

TEST(TallScreen, MarkModeReachesTheLastTextRow) {
  tall(300);
  std::string script = "M";
  for (int i = 0; i < kPage - 1; ++i)
    script += "<Down>";
  // One Down more rings the bell; the line under the cursor is the one marked.
  browse_keys(script + "<Down><Enter><Enter>");
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(item_flag(list_item_at(doc.lines, kPage)), 1);
}

TEST(TallScreen, PrintModeScrollsUnderTheSecondToLastTextRow) {
  tall(300);
  browse_keys("");
  std::string script;
  for (int i = 0; i < 45; ++i)
    script += "<Down>";
  keys(script + "<Enter>");
  const Done chosen = collect_lines(browse.top_line);
  browse_apply(chosen.after);  // as the command does
  EXPECT_EQ(chosen.result, 1);
  EXPECT_EQ(block_stack->count, 46);
  EXPECT_EQ(browse.top_line, 8);  // 38 Downs reach row 39, the other 7 scroll the page
  EXPECT_EQ(shown(kPage - 1), "line 46");
  EXPECT_EQ(attr_at(kPage - 1, 0), highlight_attr);
  EXPECT_EQ(shown(kPage), "line 47");
  while (block_stack->count > 0)
    stack_pop_str(block_stack);
}

TEST(TallScreen, SearchPutsTheHitOnTheFirstRow) {
  tall(300);
  browse_keys("Sline 200<Enter><Enter><Enter>");
  EXPECT_EQ(browse.top_line, 200);
  EXPECT_EQ(shown(kRows - 1), report(200, kPage));
  EXPECT_EQ(shown(kPage), "line 239");
}

TEST(TallScreen, TheBoxesKeepTheirRows) {
  tall(300);
  browse_keys("<F1>");
  EXPECT_EQ(cells_text(3, 29, 21), " Quillscroll Commands");
  EXPECT_EQ(cells_text(19, 2, 1), "\xC8");
  EXPECT_EQ(shown(20), "line 20");
}

TEST(TallScreen, AResizeKeepsTheTopLine) {
  browse_numbered(300);
  browse_keys("<PgDn><PgDn><Rows:50>");
  EXPECT_EQ(browse.top_line, 43);
  EXPECT_EQ(browse.page_rows, 47);
  EXPECT_EQ(shown(47), "line 89");
  EXPECT_EQ(row_text(48), kStatusLine);
  EXPECT_EQ(shown(49), report(43, 47));
  browse_keys("<Rows:25>");
  EXPECT_EQ(video_rows(), 25);
  EXPECT_EQ(browse.page_rows, 22);
  EXPECT_EQ(shown(22), "line 64");
  EXPECT_EQ(row_text(23), kStatusLine);
  EXPECT_EQ(shown(24), report(43));
  // Below 25 rows the screen keeps its 25 (the presenter leaves the status row out).
  browse_keys("<Rows:24>");
  EXPECT_EQ(video_rows(), 25);
  EXPECT_EQ(shown(24), report(43));
}

TEST(TallScreen, AFixedHeightStaysAtTwentyFiveRows) {
  browse_numbered(300);
  video_set_fixed_height(true);
  headless_set_terminal_rows(50);
  browse_keys("<PgDn>");
  EXPECT_EQ(video_rows(), 25);
  EXPECT_EQ(shown(24), report(22));
}

}  // namespace
