// The browse loop: repaints, the key table, letters in either case, '+' and Ctrl-Break.
#include "app/browse_loop.h"

#include <gtest/gtest.h>

#include "browser/fixture.h"
#include "document/document.h"
#include "marks/marks.h"
#include "screen/layout.h"

namespace {

// The script starts from the second page, so a stray jump to the top would show in the screen
// comparison as well as a stray message.
TEST(BrowseLoop, KeysOutsideTheTableChangeNothing) {
  browse_numbered(100);
  browse_keys("<PgDn>");
  const std::string before = snapshot();
  const HeadlessExit end = browse_keys("<Tab><F2><A-p><A-e><F12><Del>x<C-a>");
  EXPECT_TRUE(end.script_ended);
  EXPECT_EQ(screen_difference(before, snapshot()), "");
  EXPECT_EQ(bells(), 0);
  // An empty queue shows that the loop read each of these keys rather than stopping at one.
  EXPECT_TRUE(headless.keys.empty());
}

TEST(BrowseLoop, LowerCaseLettersActAsTheirCommands) {
  browse_numbered(30);
  // Row 0 is the hint line, so on the first page item 3 stands on screen row 3, where the
  // attribute is read below.
  underline_range(list_item_at(doc.lines, 3), 0, 2);
  browse_keys("u");
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 3)), 0);
  EXPECT_EQ(attr_at(3, 0), 0x17);  // repainted without the underlining
  browse_keys("m");
  EXPECT_EQ(row_text(0).substr(0, 20), "== MARK Mode Active ");
}

TEST(BrowseLoop, CtrlLRepaintsTheWholeScreen) {
  browse_numbered(100);
  browse_keys("<PgDn>");
  const std::string before = snapshot();
  // One spoiled cell in each part of the screen: the hint line, the text window's middle and last
  // rows, the status line and the message row.
  for (int r : {0, 5, 22, 23, 24})
    video_put(r, 3, '#', 0x4F);
  EXPECT_EQ(headless.repaints, 0);
  browse_keys("<C-l>");
  EXPECT_EQ(screen_difference(before, snapshot()), "");
  // The terminal too is sent whole, whatever else wrote to it.
  EXPECT_EQ(headless.repaints, 1);
}

TEST(BrowseLoop, ColourTogglesRepaintTheTextInItsNewColours) {
  browse_numbered(30);
  browse_keys("<F4>");
  // F4 steps the text colour (0x17 to 0x18) and F3 the ground (0x18 to 0x28), so the second key
  // must keep what the first changed.
  EXPECT_EQ(attr_at(1, 0), 0x18);
  EXPECT_EQ(attr_at(22, 79), 0x18);
  EXPECT_EQ(attr_at(0, 0), 0x4E);
  EXPECT_EQ(attr_at(23, 0), 0x70);
  browse_keys("<F3>");
  EXPECT_EQ(attr_at(1, 0), 0x28);
  EXPECT_EQ(bells(), 0);

  // On a black and white screen each toggle rings the bell and the text stays 0x07.
  browse_numbered(30, 0);
  browse_keys("<F3><F4>");
  EXPECT_EQ(bells(), 2);
  EXPECT_EQ(attr_at(1, 0), 0x07);
}

TEST(BrowseLoop, CtrlBreakEndsTheProgramWithStatusOne) {
  browse_numbered(30);
  const HeadlessExit end = browse_keys("<PgDn><Break>");
  EXPECT_FALSE(end.script_ended);
  EXPECT_EQ(end.status, 1);
}

TEST(BrowseLoop, CountedScrolling) {
  const struct {
    const char* script;
    int64_t top;
    int bells;
    const char* message;
  } cases[] = {
      {"+5<Enter><Down>", 6, 0, "Top Line = "},
      {"+5<Enter>x<PgDn><Left><Down>", 6, 0, "Top Line = "},  // other keys are swallowed
      {"+1<Enter><Down>", 2, 0, "Top Line = "},
      {"+500<Enter><Down>", 79, 0, "Top Line = "},
      {"<End>+5<Enter><Up>", 74, 0, "Top Line = "},
      {"+0<Enter>", 1, 1, "Top Line = "},
      {"+<Enter>", 1, 1, "Top Line = "},
      {"+00000<PgDn>", 1, 1, "Enter Numbe"},  // the sixth key must be Enter or a digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    browse_numbered(100);
    browse_keys(c.script);
    EXPECT_EQ(browse.top_line, c.top);
    EXPECT_EQ(shown(1), "line " + std::to_string(c.top));
    // Both expected messages are cut to 11 characters, which leaves out the line numbers.
    EXPECT_EQ(shown(24).substr(0, 11), c.message);
    EXPECT_EQ(bells(), c.bells);
  }
}

TEST(BrowseLoop, CountedScrollingRepaintsAfterTheCount) {
  browse_numbered(100);
  browse_keys("+0<Enter>");
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(shown(24), report(1));
  EXPECT_EQ(row_text(0), kHintLine);

  browse_numbered(100);
  browse_keys("+3<Enter>");  // waiting for the direction
  EXPECT_EQ(shown(24), "Press Up or Down Arrow Key");
}

TEST(BrowseLoop, CtrlBreakEndsTheDirectionWaitAndTheProgram) {
  browse_numbered(100);
  // The x is swallowed by the wait, and the Down after the break must not scroll, so the top line
  // stays 1.
  const HeadlessExit end = browse_keys("+3<Enter>x<Break><Down>");
  EXPECT_FALSE(end.script_ended);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(browse.top_line, 1);
}

}  // namespace
