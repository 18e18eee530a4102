// The five pop-up menus: one framed box with a selection bar, driven by a table per menu.
#include "screen/popup.h"

#include <memory>
#include <string>

#include "core/settings.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/keys.h"
#include "screen/line_display.h"
#include "screen/palette.h"
#include "screen/window.h"

namespace {
// The bar saves and rewrites exactly this many cells, so a text of another length would leave the
// bar and its saved cells out of step. With text_col 41 the bar covers columns 41 to 77.
constexpr int kChoiceWidth = 37;  // every choice text is this long
constexpr int kFirstChoiceRow = 3;
constexpr int kTitleRow = 1;
constexpr int kMaxChoices = 3;

// The key is compared after key_upper, so a letter has to be given here as a capital or it can
// never match.
struct Choice {
  const char* text;  // kChoiceWidth characters
  // Returned to the caller as it stands. Esc gives 0 in the quit menu, where -1 means quit without
  // saving, but -1 in the other four, so callers can't share one test for Esc.
  int value;
  KeyCode key;
  const char* label;  // the key's name as the text shows it
  // A screen column, not an offset into text: the Q stands at offset 6 of its text, so with
  // text_col 41 it is 47. Moving a menu means changing this in each choice too.
  int label_col;
};

// All positions are absolute screen cells. The saved area has to take in the frame: the quit
// menu's inner window spans rows 2 to 7 and columns 40 to 78, so rows 1 to 8 and columns 39 to 79
// are kept.
struct PopupSpec {
  const char* title;
  int title_col;
  int choice_count;  // the last choice is always the Esc choice
  Choice choices[kMaxChoices];
  int text_col;
  int dash_col;
  // The inner window; the frame lies one cell outside it.
  int top;
  int left;
  int width;
  int height;
  // The area kept and put back.
  int save_top;
  int save_bottom;
  int save_left;
  int save_right;
};

// Each choice is {text, value, key, label, label_col}.
const PopupSpec kQuitMenu = {
    .title = "[ QUIT MENU ]",
    .title_col = 53,
    .choice_count = 3,
    .choices = {{"      Q - Quit without Saving        ", -1, 'Q', "Q", 47},
                {"      S - Save Buffer and Quit       ", 1, 'S', "S", 47},
                {"    Esc - Return to Quillscroll      ", 0, Key::Esc, "Esc", 45}},
    .text_col = 41,
    .dash_col = 49,
    .top = 2,
    .left = 40,
    .width = 39,
    .height = 6,
    .save_top = 1,
    .save_bottom = 8,
    .save_left = 39,
    .save_right = 79,
};

const PopupSpec kSearchMenu = {
    .title = "[ SEARCH MENU ]",
    .title_col = 35,
    .choice_count = 3,
    .choices = {{"      S - Search Only                ", 0, 'S', "S", 30},
                {" Ctrl-S - Search and Mark            ", 1, Key::CtrlS, "Ctrl-S", 25},
                {"    Esc - Return to Main Menu        ", -1, Key::Esc, "Esc", 28}},
    .text_col = 24,
    .dash_col = 32,
    .top = 2,
    .left = 23,
    .width = 39,
    .height = 5,
    .save_top = 1,
    .save_bottom = 7,
    .save_left = 22,
    .save_right = 62,
};

const PopupSpec kPrintMenu = {
    .title = "[ PRINT  MENU ]",
    .title_col = 20,
    .choice_count = 3,
    .choices = {{"      F - Print to File              ", 1, 'F', "F", 15},
                {"      P - Print to Lineprinter       ", 0, 'P', "P", 15},
                {"    Esc - Return to Main Menu        ", -1, Key::Esc, "Esc", 13}},
    .text_col = 9,
    .dash_col = 17,
    .top = 2,
    .left = 8,
    .width = 39,
    .height = 6,
    .save_top = 1,
    .save_bottom = 8,
    .save_left = 7,
    .save_right = 47,
};

const PopupSpec kMarkMenu = {
    .title = "[ MARK MENU ]",
    .title_col = 44,
    .choice_count = 3,
    .choices = {{"      M - Mark line                  ", 1, 'M', "M", 38},
                {"      U - Unmark all lines           ", 0, 'U', "U", 38},
                {"    Esc - Return to Main Menu        ", -1, Key::Esc, "Esc", 36}},
    .text_col = 32,
    .dash_col = 40,
    .top = 2,
    .left = 31,
    .width = 39,
    .height = 5,
    .save_top = 1,
    .save_bottom = 7,
    .save_left = 30,
    .save_right = 70,
};

// Only two choices here: the empty third entry fills the array and is not reached, because the
// loops stop at choice_count.
const PopupSpec kEditMenu = {
    .title = "[ EDIT MENU ]",
    .title_col = 53,
    .choice_count = 2,
    .choices = {{"      E - Edit Main File             ", 0, 'E', "E", 47},
                {"    Esc - Return to Browse Mode      ", -1, Key::Esc, "Esc", 45},
                {}},
    .text_col = 41,
    .dash_col = 49,
    .top = 2,
    .left = 40,
    .width = 39,
    .height = 4,
    .save_top = 1,
    .save_bottom = 7,
    .save_left = 39,
    .save_right = 79,
};

// The four colours of a menu, by colour mode.
struct PopupColours {
  // Filled by position in run_popup, so the order of these fields matters.
  Attributes frame, choice, label, bar;
};

void write_at(int row, int col, int attr, std::string_view text) {
  set_cursor(row, col);
  swap_text_attr(attr);
  con_write(text);
}

// The selection bar: the cells it covers are kept so that removing it puts them back.
struct Bar {
  const PopupSpec& menu;
  int attr;
  int selected = 0;
  // The cells beneath the bar, null while no bar is drawn.
  std::unique_ptr<SavedArea> under;

  int row() const { return kFirstChoiceRow + selected; }
  void draw() {
    // The cells are saved before the bar is written over them. The row is passed twice because the
    // area is one row high.
    under.reset(screen_save(row(), menu.text_col, menu.text_col + kChoiceWidth - 1, row()));
    write_at(row(), menu.text_col, attr, menu.choices[selected].text);
    set_cursor(row(), menu.text_col);
  }
  void remove() {
    // release leaves under null, so a second remove does nothing.
    if (under) screen_restore(under.release());
  }
  void move_to(int choice) {
    // The old bar goes first: draw replaces the saved cells, and without this step the old row
    // would stay in the bar's colour.
    remove();
    selected = choice;
    draw();
  }
};

// Reads keys until a choice is made; gives the index of the chosen line.
int choose(const PopupSpec& menu, Bar& bar) {
  const int last = menu.choice_count - 1;
  set_echo(0);
  for (;;) {
    KeyCode k = key_upper(read_key());
    if (k == Key::Enter) return bar.selected;
    if (k == Key::Esc) return last;
    if (k == Key::Down) {
      // The bar wraps round: with three choices, Down on index 2 goes to 0, and Up on 0 goes to 2.
      bar.move_to(bar.selected == last ? 0 : bar.selected + 1);
      continue;
    }
    if (k == Key::Up) {
      bar.move_to(bar.selected == 0 ? last : bar.selected - 1);
      continue;
    }
    // A choice's own key picks it at once, wherever the bar stands, and the bar doesn't move there
    // first.
    int hit = -1;
    for (int i = 0; i < menu.choice_count; ++i)
      if (menu.choices[i].key == k) hit = i;
    if (hit >= 0) return hit;
    beep();
  }
}

int run_popup(const PopupSpec& menu) {
  const Palette& p = palette();
  const PopupColours colours = {p.popup_frame, p.popup_choice, p.popup_label, p.popup_bar};
  const int frame_attr = attr_byte(&colours.frame);
  const int choice_attr = attr_byte(&colours.choice);
  const int label_attr = attr_byte(&colours.label);

  const ConsoleGuard console_kept;  // put back after the covered area
  // Taken before popup_open draws, while the screen beneath is still whole.
  std::unique_ptr<SavedArea> covered(
      screen_save(menu.save_top, menu.save_left, menu.save_right, menu.save_bottom));
  std::unique_ptr<Window, decltype(&window_free)> inner(
      popup_open(&colours.frame, &colours.choice, menu.top, menu.left, menu.width, menu.height),
      &window_free);
  write_at(kTitleRow, menu.title_col, frame_attr, menu.title);
  for (int i = 0; i < menu.choice_count; ++i)
    write_at(kFirstChoiceRow + i, menu.text_col, choice_attr, menu.choices[i].text);
  // Labels and dashes recolour cells of the choice texts, so they are written after them.
  for (int i = 0; i < menu.choice_count; ++i)
    write_at(kFirstChoiceRow + i, menu.choices[i].label_col, label_attr, menu.choices[i].label);
  for (int i = 0; i < menu.choice_count; ++i)
    write_at(kFirstChoiceRow + i, menu.dash_col, frame_attr, "-");

  Bar bar{menu, attr_byte(&colours.bar), 0, nullptr};
  // Drawn last, so that the cells it saves already hold the coloured label and dash, and moving
  // the bar away brings them back.
  bar.draw();
  const ScreenLayer box(menu.save_bottom + 1);  // the menu keeps its rows; the screen below follows
  const int chosen = choose(menu, bar);

  set_echo(1);
  // The bar goes before the covered area is put back. In the other order its saved menu cells
  // would be written onto the restored screen.
  bar.remove();
  screen_restore(covered.release());
  return menu.choices[chosen].value;
}
}  // namespace

int quit_menu() { return run_popup(kQuitMenu); }
int search_menu() { return run_popup(kSearchMenu); }
int print_menu() { return run_popup(kPrintMenu); }
int mark_menu() { return run_popup(kMarkMenu); }
int edit_menu() { return run_popup(kEditMenu); }
