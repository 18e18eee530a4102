// The main menu bar: the highlight, the keys, and what each entry leaves on the screen.
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "app/browse_loop.h"
#include "document/document.h"
#include "menus/fixture.h"
#include "screen/console.h"
#include "screen/layout.h"

using namespace menus_test;

namespace {

constexpr int kColumns[] = {1, 7, 14, 22, 30, 36, 41, 47, 53};
enum { kHelp, kPrint, kBrowse, kSearch, kMark, kDos, kEdit, kQuit, kInfo };

// The entry highlighted on the header row of screenshot i, or -1 when none (or more than one) is.
int highlighted(int i) {
  int found = -1;
  for (int e = 0; e < 9; ++e) {
    const std::string word = std::string(" ") + kWords[e] + " ";
    if (shot_text(i, 0, kColumns[e], static_cast<int>(word.size())) != word) return -1;
    if (shot_attr(i, 0, kColumns[e] + 1) == menu_highlight_attr) {
      if (found >= 0) return -1;
      found = e;
    } else if (shot_attr(i, 0, kColumns[e] + 1) != header_window->attr) {
      return -1;
    }
  }
  return found;
}

struct MenuRun {
  int result;
  Screenshot before;
};

MenuRun run_main_menu(const char* script, int lines = 30) {
  menu_setup(1, lines);
  Screenshot before = screen_now();
  keys(script);
  const Done done = main_menu();
  browse_apply(done.after);  // as the browse loop does
  return MenuRun{done.result, before};
}

TEST(MainMenu, OpensOnHelpWithTheBarAcrossTheHeaderRow) {
  MenuRun r = run_main_menu("<Esc>");
  EXPECT_EQ(shot_text(0, 0), shared.menu_bar + std::string(22, ' '));
  EXPECT_EQ(highlighted(0), kHelp);
  EXPECT_EQ(shot_attr(0, 0, 1), menu_highlight_attr) << "the blank before the word is highlighted";
  EXPECT_EQ(shot_attr(0, 0, 6), menu_highlight_attr) << "and the blank after it";
  EXPECT_EQ(shot_attr(0, 0, 0), header_window->attr);
  EXPECT_EQ(r.result, 1);
}

TEST(MainMenu, LeftAndRightWrap) {
  struct Case {
    const char* script;
    std::vector<int> seen;  // the highlighted entry at each key read after the first
  };
  const Case table[] = {
      {"<Left><Left><Esc>", {kInfo, kQuit}},
      {"<Right><Right><Right><Esc>", {kPrint, kBrowse, kSearch}},
      {"<Left><Right><Right><Esc>", {kInfo, kHelp, kPrint}},
  };
  for (const Case& c : table) {
    run_main_menu(c.script);
    for (size_t i = 0; i < c.seen.size(); ++i)
      EXPECT_EQ(highlighted(static_cast<int>(i) + 1), c.seen[i]) << c.script << " key " << i + 1;
  }
}

TEST(MainMenu, RightThreeTimesAndEnterOpensTheSearchMenu) {
  MenuRun r = run_main_menu("<Right><Right><Right><Enter><Esc><Esc>");
  EXPECT_EQ(shot_text(4, 1, 35, 15), "[ SEARCH MENU ]");
  EXPECT_EQ(highlighted(4), kSearch);
  // Esc in the search menu leaves the main menu open on SEARCH.
  EXPECT_EQ(highlighted(5), kSearch);
  EXPECT_EQ(first_difference(r.before, shot(5), 1, 22), "");
  EXPECT_EQ(r.result, 1);
}

TEST(MainMenu, PrintAndQuitComeBackToTheMenuOnEsc) {
  struct Case {
    const char* script;
    const char* title;
    int title_col, entry;
  };
  const Case table[] = {
      {"P<Esc><Esc>", "[ PRINT  MENU ]", 20, kPrint},
      {"p<Esc><Esc>", "[ PRINT  MENU ]", 20, kPrint},
      {"Q<Esc><Esc>", "[ QUIT MENU ]", 53, kQuit},
      {"q<Esc><Esc>", "[ QUIT MENU ]", 53, kQuit},
      {"<Right><Right><Right><Right><Right><Right><Right><Enter><Esc><Esc>", "[ QUIT MENU ]", 53,
       kQuit},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.script);
    MenuRun r = run_main_menu(c.script);
    const int menu_shot = static_cast<int>(headless.screens.size()) - 2;
    EXPECT_EQ(shot_text(menu_shot, 1, c.title_col, static_cast<int>(std::string(c.title).size())),
              c.title);
    EXPECT_EQ(highlighted(menu_shot), c.entry);
    EXPECT_EQ(highlighted(-1), c.entry) << "the menu is still open on the same entry";
    EXPECT_EQ(first_difference(r.before, shot(-1), 1, 24), "") << "the pop-up put the screen back";
    EXPECT_EQ(doc.lines->count, 30) << "nothing was quit";
    EXPECT_TRUE(headless.keys.empty());
  }
}

TEST(MainMenu, EscClosesWithoutRedrawingThePage) {
  MenuRun r = run_main_menu("<Right><Esc>");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(first_difference(r.before, screen_now(), 1, 23), "") << "the text rows are left alone";
  EXPECT_EQ(browse.screen_drawn, 1);
  EXPECT_EQ(get_echo(), 1);
  if (neighbours.restore_header) {
    EXPECT_EQ(row_text(0), shared.hint_line);
  }
}

TEST(MainMenu, BrowseClosesTheMenuAsEscDoes) {
  for (const char* script : {"B", "b", "<Right><Right><Enter>"}) {
    MenuRun r = run_main_menu(script);
    EXPECT_EQ(r.result, 1) << script;
    EXPECT_EQ(first_difference(r.before, screen_now(), 1, 23), "") << script;
    EXPECT_TRUE(headless.keys.empty()) << script;
  }
}

TEST(MainMenu, HelpPagesShowOverTheTextRowsAndTheMenuStays) {
  struct Case {
    const char* script;  // the help page waits for the x
    int entry, page;
  };
  const Case table[] = {
      {"<Right><Right><Right><Right><F1>x<Esc>", kMark, kMark},
      {"<F1>x<Esc>", kHelp, kHelp},
      {"<Right><Right>Hx<Esc>", kHelp, kHelp},
      {"<Right><Right><Left><Left><Enter>x<Esc>", kHelp, kHelp},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.script);
    menu_setup();
    Screenshot before = screen_now();
    keys(c.script);
    EXPECT_EQ(main_menu().result, 1);
    const int help_shot = static_cast<int>(headless.screens.size()) - 2;
    if (neighbours.help_page) {
      const std::string text = std::string("Help on ") + kWords[c.page];
      EXPECT_EQ(shot_text(help_shot, 2, 0, static_cast<int>(text.size())), text);
    }
    EXPECT_EQ(highlighted(-1), c.entry) << "the menu is open after the page";
    EXPECT_EQ(first_difference(before, shot(-1), 1, 22), "") << "the text rows came back";
    EXPECT_EQ(shot(-1).cursor_row, 0);
    EXPECT_EQ(shot(-1).cursor_col, kColumns[c.entry]);
  }
}

TEST(MainMenu, MarkThenEscInMarkModeRedrawsThePageAndKeepsTheMenu) {
  // The first Esc ends MARK mode without a mark; the second closes the menu.
  MenuRun r = run_main_menu("MM<Esc><Esc>");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(highlighted(-1), kMark) << "the menu bar came back";
  EXPECT_EQ(shot_text(-1, 0), shared.menu_bar + std::string(22, ' '));
  // The patterned rows are gone: the text window was blanked and the page drawn afresh.
  for (int row = 1; row <= 22; ++row)
    EXPECT_EQ(shot_attr(-1, row, 79), text_window->attr) << "row " << row;
  const std::string top = shot_text(-1, 1);
  EXPECT_TRUE(top == std::string(80, ' ') || top.starts_with("line 1 ")) << top;
  EXPECT_EQ(first_difference(r.before, shot(-1), 24, 24), "") << "the message row is left alone";
}

TEST(MainMenu, MenusThatLeadBackToBrowsing) {
  struct Case {
    const char* script;
    int drawn;  // screen_drawn afterwards
  };
  const Case table[] = {
      {"E<Esc>", 1},              // the edit menu's Esc goes back to browse mode
      {"e<Esc>", 1}, {"MU", -1},  // unmark all (it asks for the repaint itself)
      {"Dx", 0},                  // the shell: a key after it, then a full repaint
      {"Ix", 0},                  // the information screen
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.script);
    MenuRun r = run_main_menu(c.script);
    EXPECT_EQ(r.result, 1);
    if (c.drawn >= 0) {
      EXPECT_EQ(browse.screen_drawn, c.drawn);
    }
  }
}

TEST(MainMenu, TheLastCommandRunFromTheMenuSaysWhetherTheLoopRepaints) {
  struct Case {
    const char* script;
    int lines;
    int drawn;    // screen_drawn afterwards
    int64_t top;  // top_line afterwards
  };
  const Case table[] = {
      {"S<Enter><Enter>", 30, 0, 1},                             // the pattern given up
      {"<Right><Right><Right><Enter><Enter><Enter>", 30, 0, 1},  // the same by Enter
      {"S<Enter>line 9<Enter><Enter><Enter>", 30, 1, 9},         // the search drew its hit
      {"S<Enter><Esc>", 10, 1, 1},  // a short file: refused, the menu stays; Esc closes it
      {"P<Esc><Esc>", 30, 1, 1},    // the print menu left with Esc, then the main menu
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.script);
    MenuRun r = run_main_menu(c.script, c.lines);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(browse.screen_drawn, c.drawn);
    EXPECT_EQ(browse.top_line, c.top);
    EXPECT_TRUE(headless.keys.empty());
  }
}

TEST(MainMenu, EditMenuBackToBrowsingRestoresTheHeader) {
  MenuRun r = run_main_menu("E<Esc>");
  EXPECT_EQ(shot_text(1, 1, 53, 13), "[ EDIT MENU ]");
  EXPECT_EQ(highlighted(1), kEdit);
  EXPECT_TRUE(headless.keys.empty());
  EXPECT_EQ(first_difference(r.before, screen_now(), 1, 23), "");
  if (neighbours.restore_header) {
    EXPECT_EQ(row_text(0), shared.hint_line);
  }
}

TEST(MainMenu, OtherKeysAreIgnoredSilently) {
  MenuRun r = run_main_menu("x<Tab><F2><Up><Down>9<Ins><Esc>");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(bells(), 0);
  for (int i = 1; i < 8; ++i)
    EXPECT_EQ(highlighted(i), kHelp) << "key " << i;
  EXPECT_EQ(first_difference(r.before, screen_now(), 1, 23), "");
}

}  // namespace
