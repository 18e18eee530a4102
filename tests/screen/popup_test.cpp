// The pop-up menus: their boxes and colours, the keys, and the screen they put back.
#include "screen/popup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/video.h"
#include "screen/console.h"
#include "support/harness.h"

namespace {

// A fresh program on a screen of letters in many attributes, so that any cell a menu fails to
// put back shows; the screen is recorded at every key read.
void popup_setup(int colour_mode = 1) {
  program_reset(colour_mode);
  // Neighbours in a row get different letters, and no attribute has foreground 0. Cell (3,20) gets
  // letter (9 + 20) % 26 = 3, a 'D', and attribute 0x30 | 6 = 0x36.
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      video_put(r, c, static_cast<uint8_t>('A' + (r * 3 + c) % 26),
                static_cast<uint8_t>(((r % 7) << 4) | (c % 15 + 1)));
  headless.record_screens = true;
  // With the list emptied here, shot 0 is the screen at the menu's first key read and shot 1 the
  // one at its second.
  headless.screens.clear();
}

Screenshot screen_now() {
  Screenshot s{};
  s.cells = video.cells;
  s.cursor_row = video.cursor_row;
  s.cursor_col = video.cursor_col;
  s.cursor_start = video.cursor_start;
  s.cursor_end = video.cursor_end;
  return s;
}

// The first cell where the two screens differ, as "row,col", or "".
std::string first_difference(const Screenshot& a, const Screenshot& b) {
  // Only glyphs and attributes count; a test that cares about the cursor compares it apart. Both
  // screens must have at least kScreenRows rows of kScreenCols cells.
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      if (a.cells[r][c].glyph != b.cells[r][c].glyph || a.cells[r][c].attr != b.cells[r][c].attr)
        return std::to_string(r) + "," + std::to_string(c);
  return "";
}

// What one menu must show and give. The entries of texts, values and labels go by the same index:
// entry i is the choice on screen row 3 + i. Columns are counted from the screen's left edge, not
// the box's.
struct MenuCase {
  const char* name;
  int (*open)();
  const char* title;
  int title_col;
  std::vector<std::string> texts;  // the choice lines, top to bottom
  std::vector<int> values;
  // Where the 37-character choice lines start, and where their dash falls: in the quit menu 41 + 8
  // = 49.
  int text_col, dash_col;
  // The place of the key's name inside its line, which has a colour of its own.
  struct Label {
    const char* text;
    int row, col;
  };
  std::vector<Label> labels;
  // Written out for each menu, since the bottom does not follow from the number of choices: quit
  // and search both have three, but end on rows 8 and 7.
  int frame_top, frame_left, frame_bottom, frame_right;
};

// A menu's position in this list is the parameter of the PopupMenu tests. The list is static, so
// the references that menu() and m() hand out stay good between calls.
const std::vector<MenuCase>& cases() {
  static const std::vector<MenuCase> all = {
      {"quit",
       quit_menu,
       "[ QUIT MENU ]",
       53,
       {"      Q - Quit without Saving        ", "      S - Save Buffer and Quit       ",
        "    Esc - Return to Quillscroll      "},
       {-1, 1, 0},
       41,
       49,
       {{"Q", 3, 47}, {"S", 4, 47}, {"Esc", 5, 45}},
       1,
       39,
       8,
       79},
      {"search",
       search_menu,
       "[ SEARCH MENU ]",
       35,
       {"      S - Search Only                ", " Ctrl-S - Search and Mark            ",
        "    Esc - Return to Main Menu        "},
       {0, 1, -1},
       24,
       32,
       {{"S", 3, 30}, {"Ctrl-S", 4, 25}, {"Esc", 5, 28}},
       1,
       22,
       7,
       62},
      {"print",
       print_menu,
       "[ PRINT  MENU ]",
       20,
       {"      F - Print to File              ", "      P - Print to Lineprinter       ",
        "    Esc - Return to Main Menu        "},
       {1, 0, -1},
       9,
       17,
       {{"F", 3, 15}, {"P", 4, 15}, {"Esc", 5, 13}},
       1,
       7,
       8,
       47},
      {"mark",
       mark_menu,
       "[ MARK MENU ]",
       44,
       {"      M - Mark line                  ", "      U - Unmark all lines           ",
        "    Esc - Return to Main Menu        "},
       {1, 0, -1},
       32,
       40,
       {{"M", 3, 38}, {"U", 4, 38}, {"Esc", 5, 36}},
       1,
       30,
       7,
       70},
      {"edit",
       edit_menu,
       "[ EDIT MENU ]",
       53,
       {"      E - Edit Main File             ", "    Esc - Return to Browse Mode      "},
       {0, -1},
       41,
       49,
       {{"E", 3, 47}, {"Esc", 4, 45}},
       1,
       39,
       6,
       79},
  };
  return all;
}

const MenuCase& menu(const char* name) {
  for (const MenuCase& m : cases())
    if (std::string(m.name) == name) return m;
  // A misspelt name stops the test here instead of running some other menu.
  throw std::logic_error(name);
}

struct Colours {
  int frame, choice, label, bar;
};
constexpr Colours kColourSet{0x28, 0x21, 0x24, 0x74};
// Without colour the frame, choices and labels share one attribute, so only the bar can be told
// apart.
constexpr Colours kMonoSet{0x70, 0x70, 0x70, 0x0F};

// Opens the menu with the keys queued; the value it gives. The screen before it opened is kept.
struct MenuRun {
  int value;
  Screenshot before;
  int bells;
};

// The script must end with a key that closes the menu. The screen is filled and copied before the
// menu opens, so the copy is what the menu has to put back.
MenuRun run_menu(const MenuCase& m, const char* script, int colour = 1) {
  popup_setup(colour);
  Screenshot before = screen_now();
  keys(script);
  int value = m.open();
  // A key left over means that the menu closed earlier than the script expects.
  EXPECT_TRUE(headless.keys.empty()) << m.name << " left keys unread for " << script;
  return MenuRun{value, before, bells()};
}

class PopupMenu : public ::testing::TestWithParam<int> {
 protected:
  const MenuCase& m() const { return cases()[static_cast<size_t>(GetParam())]; }
};

// Names each test instance after its menu. GoogleTest takes only letters, digits and underscores
// here, and the names must differ from each other.
std::string case_name(const ::testing::TestParamInfo<int>& info) {
  return cases()[static_cast<size_t>(info.param)].name;
}

TEST_P(PopupMenu, DrawsTheBoxInBothColourSets) {
  for (int colour : {1, 0}) {
    SCOPED_TRACE(colour ? "colour" : "mono");
    const Colours want = colour ? kColourSet : kMonoSet;
    MenuRun r = run_menu(m(), "<Esc>", colour);
    // The screen while the menu waited for its key.
    EXPECT_EQ(shot_text(0, 1, m().title_col, static_cast<int>(std::string(m().title).size())),
              m().title);
    EXPECT_EQ(shot_attr(0, 1, m().title_col), want.frame);
    EXPECT_EQ(shot_text(0, m().frame_top, m().frame_left, 1), "\xC9");
    EXPECT_EQ(shot_text(0, m().frame_top, m().frame_right, 1), "\xBB");
    EXPECT_EQ(shot_text(0, m().frame_bottom, m().frame_left, 1), "\xC8");
    EXPECT_EQ(shot_text(0, m().frame_bottom, m().frame_right, 1), "\xBC");
    EXPECT_EQ(shot_attr(0, m().frame_bottom, m().frame_left), want.frame);
    for (size_t i = 0; i < m().texts.size(); ++i) {
      const int row = 3 + static_cast<int>(i);
      EXPECT_EQ(shot_text(0, row, m().text_col, 37), m().texts[i]) << "row " << row;
      EXPECT_EQ(shot_text(0, row, m().dash_col, 1), "-");
      // The first choice carries the bar; the others show their colours.
      EXPECT_EQ(shot_attr(0, row, m().text_col), i == 0 ? want.bar : want.choice);
      // The bar covers the whole line, so the dash and the key's name lose their own colours under
      // it.
      EXPECT_EQ(shot_attr(0, row, m().dash_col), i == 0 ? want.bar : want.frame);
      const auto& label = m().labels[i];
      EXPECT_EQ(shot_attr(0, label.row, label.col), i == 0 ? want.bar : want.label);
    }
    // The blank column inside the frame on each side is in the choice colour.
    EXPECT_EQ(shot_attr(0, 3 + static_cast<int>(m().texts.size()) - 1, m().text_col - 1),
              want.choice);
    EXPECT_EQ(first_difference(r.before, screen_now()), "") << "screen put back";
  }
}

TEST_P(PopupMenu, EnterGivesTheFirstChoiceAndEscTheLast) {
  EXPECT_EQ(run_menu(m(), "<Enter>").value, m().values.front());
  EXPECT_EQ(run_menu(m(), "<Esc>").value, m().values.back());
}

TEST_P(PopupMenu, DownAndUpWrapAroundTheChoices) {
  const int n = static_cast<int>(m().values.size());
  std::string downs;
  for (int i = 0; i < n; ++i)
    downs += "<Down>";
  // Three Downs in a menu of three choices, or two in the edit menu, come back to the first line.
  EXPECT_EQ(run_menu(m(), (downs + "<Enter>").c_str()).value, m().values.front())
      << "all the way round";
  EXPECT_EQ(run_menu(m(), "<Down><Enter>").value, m().values[1]);
  MenuRun up = run_menu(m(), "<Up><Enter>");
  EXPECT_EQ(up.value, m().values.back()) << "up from the first choice";
  // The bar moved to the last line and the first line got its own colours back.
  const int last_row = 3 + n - 1;
  // Shot 0 was taken when Up was read; shot 1 was taken when Enter was read, after the bar had
  // moved.
  EXPECT_EQ(shot_attr(1, last_row, m().text_col), kColourSet.bar);
  EXPECT_EQ(shot_attr(1, 3, m().text_col), kColourSet.choice);
  EXPECT_EQ(shot_attr(1, 3, m().labels[0].col), kColourSet.label);
  EXPECT_EQ(shot_text(1, last_row, m().text_col, 37), m().texts.back());
}

TEST_P(PopupMenu, WrongKeysRingTheBellAndLeaveTheBar) {
  MenuRun r = run_menu(m(), "<Down>x<F1><Left>9<Enter>");
  // The keys x, F1, Left and 9 ring once each. Down had moved the bar to the second choice, on row
  // 4, and Enter still gives that one.
  EXPECT_EQ(r.bells, 4);
  EXPECT_EQ(r.value, m().values[1]);
  EXPECT_EQ(shot_attr(-1, 4, m().text_col), kColourSet.bar);
}

TEST_P(PopupMenu, EveryWayOutPutsTheScreenBack) {
  // The third script ends on the second choice in every menu: with three lines the bar goes 2, 3,
  // 2, and in the edit menu's two it goes 2, 1, 2.
  for (const char* script : {"<Enter>", "<Esc>", "<Down><Down><Up><Enter>", "x<Esc>"}) {
    SCOPED_TRACE(script);
    MenuRun r = run_menu(m(), script);
    EXPECT_EQ(first_difference(r.before, screen_now()), "");
    EXPECT_EQ(video.cursor_row, r.before.cursor_row);
    EXPECT_EQ(video.cursor_col, r.before.cursor_col);
  }
}

// The end of the range is not included: 0-4 cover the five menus, and one added to cases() needs a
// larger end here.
INSTANTIATE_TEST_SUITE_P(Menus, PopupMenu, ::testing::Range(0, 5), case_name);

struct KeyCase {
  const char* menu;
  const char* script;
  int value;
};

TEST(PopupMenuKeys, ChoiceKeysInEitherCase) {
  // The last entry brings the bar round to F, whose value is 1, and then presses P, which gives 0:
  // a choice key decides the value wherever the bar is.
  const KeyCase table[] = {
      {"quit", "Q", -1},      {"quit", "q", -1},  {"quit", "S", 1},
      {"quit", "s", 1},       {"search", "S", 0}, {"search", "s", 0},
      {"search", "<C-s>", 1}, {"print", "F", 1},  {"print", "f", 1},
      {"print", "P", 0},      {"print", "p", 0},  {"mark", "M", 1},
      {"mark", "m", 1},       {"mark", "U", 0},   {"mark", "u", 0},
      {"edit", "E", 0},       {"edit", "e", 0},   {"print", "<Down><Down><Down>P", 0},
  };
  for (const KeyCase& k : table) {
    MenuRun r = run_menu(menu(k.menu), k.script);
    EXPECT_EQ(r.value, k.value) << k.menu << " " << k.script;
    EXPECT_EQ(r.bells, 0) << k.menu << " " << k.script;
  }
}

TEST(PopupMenuKeys, KeysOfOtherMenusRingTheBell) {
  // Ctrl-S is a choice only in the search menu; S is not a choice of the mark menu.
  MenuRun r = run_menu(menu("print"), "<C-s>S<Esc>");
  EXPECT_EQ(r.bells, 2);
  EXPECT_EQ(r.value, -1);
  r = run_menu(menu("mark"), "X<Esc>");
  EXPECT_EQ(r.bells, 1);
  // Shot 1 is the screen when Esc was read, after the bell. Row 3, column 32 is where the mark
  // menu's first choice starts.
  EXPECT_EQ(shot_attr(1, 3, 32), kColourSet.bar) << "the bar stays on the first choice";
}

TEST(PopupMenuKeys, EchoIsOnAfterwardsAndTheAttributeIsPutBack) {
  popup_setup();
  // The two settings are treated differently: the attribute comes back as it was before the menu,
  // while echo ends up on although it was off.
  swap_text_attr(0x5A);
  set_echo(0);
  keys("<Esc>");
  quit_menu();
  EXPECT_EQ(get_text_attr(), 0x5A);
  EXPECT_EQ(get_echo(), 1);
}

}  // namespace
