// The shell command: what the user sees around the shell, and that browsing can go on after it.
#include "external/shell.h"

#include <gtest/gtest.h>

#include "app/browse_loop.h"
#include "document/document.h"
#include "menus/fixture.h"

using namespace menus_test;

namespace {

TEST(DosShell, TheMessagesAroundTheShellAndTheCursor) {
  for (const char* key : {"x", "<Esc>", "<Break>"}) {
    SCOPED_TRACE(key);
    menu_setup(1, 30);
    settings.comspec_path = "/bin/sh";
    keys(key);
    browse_apply(dos_shell());
    EXPECT_TRUE(headless.keys.empty()) << "a key is read after the shell";
    ASSERT_EQ(headless.screens.size(), 1u);
    // The screen while the program waited for that key.
    EXPECT_EQ(shot_text(0, 0, 0, 13), "Going to DOS ");
    EXPECT_EQ(shot_text(0, 1, 0, 37), "Type \"EXIT\" to return to Quillscroll ");
    // The return text follows the shell's own output on the terminal, not the program's
    // screen, and the key is waited for before the screen is drawn again.
    EXPECT_EQ(shot_text(0, 2), std::string(80, ' '));
    ASSERT_EQ(headless.calls.size(), 1u);
    EXPECT_TRUE(headless.calls[0].held);
    EXPECT_EQ(headless.calls[0].held_text, "\n" + shared.return_text + "\n");
    EXPECT_EQ(shot(0).cursor_start, 2);
    EXPECT_EQ(shot(0).cursor_end, 5);
    // Afterwards: a blank screen, the cursor hidden, a full repaint due.
    for (int row = 0; row < kScreenRows; ++row)
      EXPECT_EQ(row_text(row), std::string(80, ' '));
    EXPECT_EQ(video.cursor_start, 0xFF);
    EXPECT_EQ(browse.screen_drawn, 0);
    EXPECT_EQ(headless.out, "") << "nothing goes to standard output";
    for (const ProcessCall& call : headless.calls) {
      EXPECT_FALSE(call.exec) << "the shell is a child";
      EXPECT_EQ(call.program, "/bin/sh");
    }
  }
}

TEST(DosShell, BrowsingStateIsUntouched) {
  menu_setup(1, 30);
  item_set_flag(list_item_at(doc.lines, 7), 1);
  browse.top_line = 5;
  keys("x");
  dos_shell();
  EXPECT_EQ(browse.top_line, 5);
  EXPECT_EQ(browse_top_item(), list_item_at(doc.lines, 5));
  EXPECT_EQ(item_flag(list_item_at(doc.lines, 7)), 1);
  EXPECT_EQ(doc.lines->count, 30);
}

}  // namespace
