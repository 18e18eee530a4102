// PRINT mode: the block from the top text row, Down and Up, the page scrolling under the block,
// the end at the last line, Esc, ignored keys and Ctrl-Break.
#include "output/collect.h"

#include <gtest/gtest.h>

#include "app/browse_loop.h"
#include "document/document.h"
#include "output/output_support.h"
#include "platform/video.h"
#include "screen/layout.h"

namespace {

class Collect : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }

  // Runs PRINT mode on the queued keys; the script must be enough to end the choice.
  int collect() {
    int result = -1;
    HeadlessExit end = run_until_end([&] {
      const Done chosen = collect_lines(browse.top_line);
      browse_apply(chosen.after);  // as the print commands and the browse loop do
      result = chosen.result;
    });
    EXPECT_EQ(end.status, -1) << "PRINT mode ended the program";
    EXPECT_FALSE(end.script_ended) << "PRINT mode wanted more keys";
    return result;
  }
};

TEST_F(Collect, EnterAtOnceGivesTheTopLineOnly) {
  make_numbered_buffer(30, 5);
  keys("<Enter>");
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), "line 5\n");
  EXPECT_EQ(scratch_stack->count, 0);
  EXPECT_EQ(row_text(0),
            "== PRINT Mode - Collecting Lines ===============================================");
  EXPECT_EQ(cells_text(1, 0, 7), "line 5 ");
  EXPECT_EQ(attr_at(1, 0), highlight_attr);
  EXPECT_EQ(attr_at(1, 79), highlight_attr);
  EXPECT_EQ(cells_text(24, 0, 33), "Please Wait - Processing Command ");
  EXPECT_EQ(video.cursor_start, 0xFF);  // hidden again
}

TEST_F(Collect, ShowsTheKeyHelpWhileChoosing) {
  make_numbered_buffer(30);
  keys("");  // no key: the script ends at the first poll
  HeadlessExit end = run_until_end([] { collect_lines(browse.top_line); });
  EXPECT_TRUE(end.script_ended);
  EXPECT_EQ(cells_text(24, 0, 65),
            "Use Arrow Keys to Mark Text, 'Return' to Process, 'Esc' to Abort ");
  EXPECT_EQ(video.cursor_start, 0);  // a full block
  EXPECT_EQ(video.cursor_end, 7);
}

TEST_F(Collect, EscAndUpOnTheFirstLineGiveAnEmptyBlock) {
  for (const char* script : {"<Esc>", "<Up>", "<Down><Down><Esc>", "<Down><Up><Up>"}) {
    SCOPED_TRACE(script);
    program_reset(1);
    make_numbered_buffer(30);
    keys(script);
    EXPECT_EQ(collect(), 1);
    EXPECT_EQ(block_stack->count, 0);
    EXPECT_EQ(scratch_stack->count, 0);
  }
}

TEST_F(Collect, DownAddsLinesAndUpTakesThemBack) {
  make_numbered_buffer(30);
  keys("<Down><Down><Down><Up><Enter>");
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), numbered(1, 3));
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(attr_at(row, 0), highlight_attr) << row;
  // The line taken back is shown again in the normal colours.
  EXPECT_EQ(cells_text(4, 0, 7), "line 4 ");
  EXPECT_EQ(attr_at(4, 0), text_window->attr);
  EXPECT_EQ(attr_at(4, 79), text_window->attr);
}

TEST_F(Collect, OtherKeysAreIgnored) {
  make_numbered_buffer(30);
  keys("a<PgDn><F1><Left><Right><Home><End>M<Tab><Down>x<C-l><Enter>");
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), numbered(1, 2));
  EXPECT_EQ(browse.top_line, 1);
}

TEST_F(Collect, TheLastLineOfTheFileEndsTheChoice) {
  struct Case {
    int lines;
    int64_t top;
    int downs;
    std::string block;
  };
  const Case cases[] = {
      {5, 1, 4, numbered(1, 5)},      // a short file: the fifth line ends it
      {30, 30, 0, numbered(30, 30)},  // the last line already on the first text row
      {22, 1, 21, numbered(1, 22)},   // a page-long file: the 22nd line, added from row 21
      {30, 9, 21, numbered(9, 30)},   // the end of the file on the page: no scrolling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    program_reset(1);
    make_numbered_buffer(c.lines, c.top);
    std::string script;
    for (int i = 0; i < c.downs; ++i)
      script += "<Down>";
    keys(script);
    EXPECT_EQ(collect(), 1);
    EXPECT_EQ(take_block(), c.block);
    EXPECT_EQ(browse.top_line, c.top);
    EXPECT_TRUE(headless.keys.empty());
  }
}

TEST_F(Collect, GrowingPastRow21ScrollsThePage) {
  REQUIRE_PAGE_SCROLLING();
  make_numbered_buffer(40);
  std::string script;
  for (int i = 0; i < 23; ++i)
    script += "<Down>";
  keys(script + "<Enter>");
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), numbered(1, 24));
  // The page moved on three lines and stays there for the browse loop's repaint.
  EXPECT_EQ(browse.top_line, 4);
  EXPECT_EQ(browse_top_item(), list_item_at(doc.lines, 4));
  EXPECT_EQ(cells_text(1, 0, 7), "line 4 ");
  EXPECT_EQ(attr_at(1, 0), highlight_attr);
  EXPECT_EQ(cells_text(21, 0, 8), "line 24 ");
  EXPECT_EQ(attr_at(21, 0), highlight_attr);
  EXPECT_EQ(cells_text(22, 0, 8), "line 25 ");
  EXPECT_EQ(attr_at(22, 0), text_window->attr);
}

TEST_F(Collect, GrowingToTheEndWhileScrollingStopsAtTheLastLine) {
  REQUIRE_PAGE_SCROLLING();
  make_numbered_buffer(25);
  std::string script;
  for (int i = 0; i < 24; ++i)
    script += "<Down>";
  keys(script);
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), numbered(1, 25));
  EXPECT_EQ(browse.top_line, 4);
}

TEST_F(Collect, UpScrollsBackOnceTheLastChosenLineReachesRow1) {
  REQUIRE_PAGE_SCROLLING();
  make_numbered_buffer(40);
  std::string script;
  for (int i = 0; i < 22; ++i)
    script += "<Down>";  // lines 1-23, page from line 3
  for (int i = 0; i < 20; ++i)
    script += "<Up>";            // lines 1-3, line 3 on row 1
  keys(script + "<Up><Enter>");  // the page moves back to line 2
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), numbered(1, 2));
  EXPECT_EQ(browse.top_line, 2);
  EXPECT_EQ(browse_top_item(), list_item_at(doc.lines, 2));
  EXPECT_EQ(cells_text(1, 0, 7), "line 2 ");
  EXPECT_EQ(attr_at(1, 0), highlight_attr);
  EXPECT_EQ(cells_text(2, 0, 7), "line 3 ");
  EXPECT_EQ(attr_at(2, 0), text_window->attr);
}

TEST_F(Collect, UpAllTheWayBackAfterScrollingGivesAnEmptyBlock) {
  REQUIRE_PAGE_SCROLLING();
  make_numbered_buffer(40);
  std::string script;
  for (int i = 0; i < 22; ++i)
    script += "<Down>";
  for (int i = 0; i < 23; ++i)
    script += "<Up>";
  keys(script);
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(block_stack->count, 0);
  EXPECT_EQ(scratch_stack->count, 0);
  EXPECT_EQ(browse.top_line, 1);
}

TEST_F(Collect, CtrlBreakEndsTheProgram) {
  make_numbered_buffer(30);
  keys("<Down><Break><Enter>");
  static bool cleaned;
  cleaned = false;
  HeadlessExit end = run_until_end([] { collect_lines(browse.top_line, [] { cleaned = true; }); });
  EXPECT_EQ(end.status, 1);
  EXPECT_FALSE(end.script_ended);
  EXPECT_TRUE(cleaned);
}

TEST_F(Collect, ABlockStackInUseGivesZeroAndDrawsNothing) {
  make_numbered_buffer(30);
  stack_push_str("left over\n", block_stack);
  std::string header = row_text(0);
  EXPECT_EQ(collect_lines(browse.top_line).result, 0);
  EXPECT_EQ(row_text(0), header);
  EXPECT_EQ(block_stack->count, 1);
}

TEST_F(Collect, LinesAreHandedOverAsTheBufferHoldsThem) {
  make_buffer({"plain\n", "_\bm_\ba_\br_\bk\tend\n", "last\n"});
  keys("<Down><Enter>");
  EXPECT_EQ(collect(), 1);
  EXPECT_EQ(take_block(), "plain\n_\bm_\ba_\br_\bk\tend\n");
}

}  // namespace
