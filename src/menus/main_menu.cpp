// The main menu bar: the nine menu words on the header row, a highlight moved with Left and
// Right, and the commands each word leads to.
#include "menus/main_menu.h"

#include <memory>

#include "browser/frame.h"
#include "browser/page.h"
#include "screen/popup.h"
#include "browser/state.h"
#include "external/editor.h"
#include "external/shell.h"
#include "help/shared_strings.h"
#include "help/title.h"
#include "marks/marks.h"
#include "output/print_file.h"
#include "output/print_printer.h"
#include "quit/quit.h"
#include "screen/command_table.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/keys.h"
#include "screen/layout.h"
#include "screen/line_display.h"
#include "search/search.h"

namespace {
enum Entry { kHelp, kPrint, kBrowse, kSearch, kMark, kDos, kEdit, kQuit, kInfo, kEntryCount };

// The column of the blank before each word in the menu bar.
constexpr int kColumns[kEntryCount] = {1, 7, 14, 22, 30, 36, 41, 47, 53};
// The entries are the command table's main menu rows, in the order of the bar.
static_assert(static_cast<int>(CommandId::kMenuInfo) - static_cast<int>(CommandId::kMenuHelp) ==
              kInfo - kHelp);
int entry_of(CommandId command) {
  return static_cast<int>(command) - static_cast<int>(CommandId::kMenuHelp);
}
constexpr int kHeaderRow = 0;
constexpr int kTextTop = 1, kTextBottom = 22, kLastCol = 79;

// The menu while it is open: the highlighted entry, the result that closes it (0: open) and
// what the commands run from it did, one after the other.
struct MainMenu {
  int selected = kHelp;
  int result = 0;
  After after;
  void did(const After& a) { after = then(after, a); }
  // A command's result closes the menu unless it is 0.
  void ran(const Done& d) {
    did(d.after);
    result = d.result;
  }
};

int header_attr() { return header_window->attr; }

void write_word(int entry) {
  con_printf(" %s ", shared.menu_words[static_cast<size_t>(entry)].c_str());
}

void draw_highlight(int entry) {
  set_cursor(kHeaderRow, kColumns[entry]);
  swap_text_attr(menu_highlight_attr);
  write_word(entry);
  set_cursor(kHeaderRow, kColumns[entry]);
  swap_text_attr(header_attr());
}

void remove_highlight(int entry) {
  // A command run from the menu may have moved the cursor and changed the attribute.
  set_cursor(kHeaderRow, kColumns[entry]);
  swap_text_attr(header_attr());
  write_word(entry);
}

void select(MainMenu& menu, int entry) {
  remove_highlight(menu.selected);
  menu.selected = entry;
  draw_highlight(entry);
}

// Shows a help page over the text rows and puts back what it covered.
void help_frame(int page) {
  const ConsoleGuard console_kept;
  std::unique_ptr<SavedArea> covered(screen_save(kTextTop, 0, kLastCol, kTextBottom));
  const ScreenLayer help(kTextBottom + 1);  // the page keeps its rows at any height
  show_help_page(page);
  screen_restore(covered.release());
}

// MARK mode started from the menu: when nothing was marked the page is shown afresh and the
// menu stays open; otherwise the menu closes and the browse loop repaints.
Done mark_frame() {
  set_cursor(kHeaderRow, kColumns[kMark]);
  swap_text_attr(header_attr());
  // Put back after the bar; after a mark the browse loop repaints over them at once.
  const ConsoleGuard console_kept;
  std::unique_ptr<SavedArea> bar(screen_save(kHeaderRow, 0, kLastCol, kHeaderRow));
  const Done marked = mark_mode();
  if (marked.result == 0) {
    window_clear(text_window);
    const int64_t top = draw_page(browse.top_line);
    screen_restore(bar.release());
    return {0, then(marked.after, moved_to(top))};
  }
  screen_restore(bar.release());
  return marked;
}

// Carries out an entry; by_letter is false for Enter, which leaves the highlight where it is and
// the repaint flag of PRINT and SEARCH as their pop-up left it. Every pop-up puts back what it
// covered (kDrawn).
void run_entry(MainMenu& menu, int entry, bool by_letter) {
  const After letter = by_letter ? kRepaint : kKeep;
  switch (entry) {
    case kHelp:
      if (by_letter) select(menu, kHelp);
      help_frame(kHelp);
      break;
    case kPrint: {
      if (by_letter) select(menu, kPrint);
      const int r = print_menu();
      menu.did(then(kDrawn, letter));
      if (r == -1)
        menu.result = 0;
      else if (r == 0)
        menu.ran(print_to_printer());
      else if (r == 1)
        menu.ran(print_to_file());
      else
        menu.result = 1;
      draw_highlight(kPrint);
      break;
    }
    case kBrowse: menu.ran({1, restore_header()}); break;
    case kSearch: {
      if (by_letter) select(menu, kSearch);
      const int r = search_menu();
      menu.did(then(kDrawn, letter));
      if (r == -1)
        menu.result = 0;
      else
        menu.ran(search_command(r));
      break;
    }
    case kMark: {
      if (by_letter) select(menu, kMark);
      const int r = mark_menu();
      menu.did(kDrawn);
      if (r == 0)
        menu.ran({1, unmark_all()});
      else if (r == -1)
        menu.result = 0;
      else
        menu.ran(mark_frame());
      break;
    }
    case kDos: {
      const HeightHold shell_output;  // the shell's words stay until its last key
      menu.ran({1, dos_shell()});
      break;
    }
    case kEdit:
      if (by_letter) select(menu, kEdit);
      if (edit_menu() == -1) {
        menu.ran({1, then(kDrawn, restore_header())});
      } else {
        edit_file();  // replaces the program; it comes back only on the way to a fatal error
        menu.ran({1, kRepaint});
      }
      break;
    case kQuit:
      if (by_letter) select(menu, kQuit);
      quit_command();  // back only when the user left the quit menu with Esc
      menu.ran({0, kDrawn});
      break;
    case kInfo:
      info_screen();
      hide_cursor();
      menu.ran({1, kRepaint});
      break;
  }
}

void dispatch(MainMenu& menu, KeyCode key) {
  if (key == Key::Left) {
    select(menu, menu.selected == 0 ? kEntryCount - 1 : menu.selected - 1);
  } else if (key == Key::Right) {
    select(menu, menu.selected == kEntryCount - 1 ? 0 : menu.selected + 1);
  } else if (key == Key::Enter) {
    run_entry(menu, menu.selected, false);
  } else if (key == Key::Esc) {
    menu.ran({1, restore_header()});
  } else if (key == Key::F1) {
    help_frame(menu.selected);
  } else if (const KeyBinding* b = find_binding(key, kMenuKeys)) {
    run_entry(menu, entry_of(b->command), true);
  }
}
}  // namespace

Done main_menu() {
  MainMenu menu;
  window_clear(header_window);
  con_write(shared.menu_bar);
  draw_highlight(menu.selected);
  const ScreenLayer bar(1);  // the bar stays on the header row; the screen below follows
  do {
    set_echo(0);
    dispatch(menu, key_upper(read_key()));
  } while (menu.result == 0);
  set_echo(1);
  return {menu.result, menu.after};
}
