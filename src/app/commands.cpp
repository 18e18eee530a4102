// The commands of the browse keys, bound to the command table's rows; the pager's moves (half
// pages, file lines, percent) and its report of the position in the file.
#include "app/commands.h"

#include "app/loading.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "app/filter.h"
#include "browser/counted.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "containers/file_lines.h"
#include "core/settings.h"
#include "document/document.h"
#include "external/editor.h"
#include "external/shell.h"
#include "marks/marks.h"
#include "menus/main_menu.h"
#include "output/print_file.h"
#include "output/print_printer.h"
#include "platform/presenter.h"
#include "platform/video.h"
#include "quit/quit.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/help_box.h"
#include "screen/layout.h"
#include "search/pager_search.h"
#include "search/search.h"
#include "text/utf8.h"

namespace {

CommandResult of(const After& a) { return {a, false}; }
CommandResult of(const PagerDone& d) { return {d.after, d.message_left}; }

int64_t bottom_line() { return browse.top_line + browse.page_rows - 1; }
int64_t count_of(const CommandInput& in) { return in.count > 0 ? in.count : 1; }

// A Parts scroll key: the page moves as that key moves it.
CommandResult scroll(KeyCode key, int64_t count = 1) {
  if (key == Key::End) need_lines(kAllLines);
  if (key == Key::Down) need_lines(bottom_line() + count);
  if (key == Key::PgDn) need_lines(bottom_line() + count * (browse.page_rows - 1));
  const int64_t n = doc.lines->count;
  const int64_t top = browse.top_line;
  if ((key == Key::Home || key == Key::PgUp) && top <= 1) return of(kKeep);
  if ((key == Key::Down || key == Key::PgDn) && bottom_line() >= n) return of(kKeep);
  if (key == Key::End && bottom_line() == n) return of(kKeep);
  return of(moved_to(scroll_by_key(key, count, top)));
}

// The page moved so that its top line is `top` (within the buffer, a page short of its end).
CommandResult move_top(int64_t top) {
  need_lines(top + browse.page_rows);
  const int64_t n = doc.lines->count;
  if (doc.short_file || n == 0) return of(kKeep);
  const int64_t last_top = std::max<int64_t>(n - (browse.page_rows - 1), 1);
  top = std::clamp<int64_t>(top, 1, last_top);
  if (top == browse.top_line) return of(kKeep);
  return of(then(kRepaint, moved_to(top)));
}

// The page with file line k of the whole text on its top row (the last line shown when k is
// past the end, or past the lines a filter shows).
CommandResult to_file_line(int64_t k) {
  need_lines(kAllLines);
  if (doc.lines->count == 0) return of(kKeep);
  const int64_t n = filtered_item_of_file_line(k);
  return move_top(n > 0 ? n : doc.lines->count);
}

CommandResult down_lines(const CommandInput& in) { return scroll(Key::Down, count_of(in)); }
CommandResult up_lines(const CommandInput& in) { return scroll(Key::Up, count_of(in)); }
CommandResult page_down(const CommandInput&) { return scroll(Key::PgDn); }
CommandResult page_up(const CommandInput&) { return scroll(Key::PgUp); }
CommandResult to_home(const CommandInput&) { return scroll(Key::Home); }
CommandResult to_end(const CommandInput&) { return scroll(Key::End); }
CommandResult half_down(const CommandInput&) {
  return move_top(browse.top_line + browse.page_rows / 2);
}
CommandResult half_up(const CommandInput&) {
  return move_top(browse.top_line - browse.page_rows / 2);
}
// g and <: the top, or file line NNN; G and >: the end, or file line NNN.
CommandResult less_top(const CommandInput& in) {
  return in.count > 0 ? to_file_line(in.count) : scroll(Key::Home);
}
CommandResult less_end(const CommandInput& in) {
  return in.count > 0 ? to_file_line(in.count) : scroll(Key::End);
}
CommandResult percent(const CommandInput& in) {
  need_lines(kAllLines);
  const int64_t total = file_line_count(doc.lines);
  const int64_t p = std::min<int64_t>(in.count, 100);
  const int64_t k = std::max<int64_t>(total * p / 100, 1);
  return move_top(item_of_file_line(doc.lines, std::min(k, std::max<int64_t>(total, 1))));
}

CommandResult redraw(const CommandInput&) {
  present_repaint();
  return of(kRepaint);
}
CommandResult search_mark(const CommandInput&) {
  need_lines(kAllLines);
  return of(then(kRepaint, search_command(1).after));
}
CommandResult parts_search(const CommandInput&) {
  need_lines(kAllLines);
  return of(then(kRepaint, search_command(0).after));
}
CommandResult quit_menu(const CommandInput&) {
  quit_command();
  return of(kDrawn);  // back from the quit menu, which put back what it covered
}
CommandResult continuous(const CommandInput&) {
  need_lines(kAllLines);
  return of(moved_to(scroll_continuous(browse.top_line)));
}
// '+': the count, then Up or Down; other keys are swallowed while we wait. A waiting
// Ctrl-Break ends the wait untaken, for the loop to find. The whole screen is repainted after.
CommandResult counted(const CommandInput&) {
  const int64_t count = ask_scroll_count();
  After after = kRepaint;
  if (count > 0) {
    need_lines(kAllLines);
    const ScreenLayer hint(0, show_direction_hint);  // on the new message row after a resize
    for (;;) {
      const KeyCode waiting = key_waiting();
      if (waiting == Key::Break) break;
      if (waiting == Key::None) continue;
      const KeyCode k = read_key_quiet(EchoAfter::On);
      if (k == Key::Up || k == Key::Down) {
        after.top_line = scroll_by_key(k, count, browse.top_line);
        break;
      }
    }
  }
  return of(after);
}
CommandResult menu(const CommandInput&) { return of(main_menu().after); }
CommandResult shell(const CommandInput&) { return of(dos_shell()); }
CommandResult editor(const CommandInput&) {
  edit_file();
  return of(kKeep);
}
CommandResult print_file(const CommandInput&) {
  need_lines(kAllLines);
  return of(then(kRepaint, print_to_file().after));
}
CommandResult print_printer(const CommandInput&) {
  need_lines(kAllLines);
  return of(then(kRepaint, print_to_printer().after));
}
CommandResult mark(const CommandInput&) { return of(mark_mode().after); }
CommandResult unmark(const CommandInput&) { return of(unmark_all()); }
std::vector<HelpRow> summary_rows(KeySet set);
CommandResult help(const CommandInput&) {
  if (current_key_set() == kLessKeys)
    help_list_screen(" Quillscroll Commands: the keys of less ", summary_rows(kLessKeys),
                     "S M P U D E, Ins, Esc, F1 F3 F4, + * Ctrl-S, arrows: as without -k");
  else
    help_screen();
  position_report();
  return of(kKeep);
}
CommandResult background(const CommandInput&) {
  return of(toggle_text_background() ? kRepaint : kKeep);
}
CommandResult foreground(const CommandInput&) {
  return of(toggle_text_foreground() ? kRepaint : kKeep);
}
CommandResult prev_mark(const CommandInput&) {
  return of(moved_to(goto_mark(0, browse.top_line)));
}
CommandResult next_mark(const CommandInput&) {
  return of(moved_to(goto_mark(1, browse.top_line)));
}
[[noreturn]] CommandResult quit_now(const CommandInput&) { quit_at_once(); }
CommandResult quit_zz(const CommandInput&) {
  // ZZ: the second Z quits; any other key is dropped.
  if (read_key_quiet(EchoAfter::On) == 'Z') quit_at_once();
  return of(kKeep);
}
CommandResult parts_again(const CommandInput& in) {
  need_lines(kAllLines);
  const SearchAgainDone done = search_again(in.key == 'n');
  return {done.after, done.outcome != SearchAgain::Refused};
}
CommandResult regex_forward(const CommandInput&) {
  need_lines(kAllLines);
  return of(regex_search_command(true));
}
CommandResult regex_backward(const CommandInput&) {
  need_lines(kAllLines);
  return of(regex_search_command(false));
}
CommandResult regex_again(const CommandInput& in) {
  need_lines(kAllLines);
  return of(regex_search_again(in.key == 'n'));
}
CommandResult filter(const CommandInput&) { return filter_command(); }
// t (F in the keys of less): the page follows the end of the text as lines arrive, until the
// next key. The bytes of a decompressed file are not followed.
CommandResult follow(const CommandInput&) {
  if (doc.decompressed) {
    beep();
    window_clear(message_window);
    con_write("Follow needs a plain file or a pipe: this text was decompressed");
    return {kKeep, true};
  }
  After after;
  after.follow = true;
  return of(after);
}

// =, Ctrl-G: the name, the file lines on the screen, the total and how far the page is, on the
// message row until the next key.
CommandResult where(const CommandInput&) {
  List* list = doc.lines;
  const int64_t n = list->count;
  char numbers[96];
  if (n == 0) {
    std::snprintf(numbers, sizeof numbers, " (empty)%s", filter_active() ? " (filtered)" : "");
  } else {
    // Numbers of the whole text's file lines, with a filter on too.
    List* whole = filter_active() ? filter_whole() : list;
    const int64_t bottom = std::min(bottom_line(), n);
    const int64_t first = file_line_of(whole, unfiltered_item(std::min(browse.top_line, n)));
    const int64_t last = file_line_of(whole, unfiltered_item(bottom));
    const int64_t total = file_line_count(whole);
    std::snprintf(numbers, sizeof numbers, " lines %" PRId64 "-%" PRId64 "/%" PRId64 " %d%%%s",
                  first, last, total, static_cast<int>(last * 100 / std::max<int64_t>(total, 1)),
                  filter_active() ? " (filtered)" : "");
  }
  const std::string tail = numbers;
  std::string name = settings.file_name;
  const size_t room = static_cast<size_t>(kScreenCols - 1) - tail.size();
  const bool utf8 = utf8_text();
  if (text::columns(name, utf8) > room)
    name = "..." + std::string(text::suffix_columns(name, room - 3, utf8));
  window_clear(message_window);
  con_write_text(name);
  con_write(tail);
  return {kKeep, true};
}

// A key as the summary names it.
std::string key_name(KeyCode k) {
  if (k == ' ') return "Space";
  if (k == Key::Enter) return "RET";
  if (k >= 1 && k < 0x20) return std::string("^") + static_cast<char>('@' + k);
  if (k > 0x20 && k < 0x7F) return std::string(1, static_cast<char>(k));
  return {};
}

// The summary of the keys a key set adds: the table's rows of typed keys (not the default set's
// letter commands, which keep their keys), those that do the same thing on one row.
std::vector<HelpRow> summary_rows(KeySet set) {
  std::vector<HelpRow> rows;
  for (const KeyBinding& c : key_bindings()) {
    if (!(c.sets & set)) continue;
    const std::string name = c.command == CommandId::kQuitZZ ? "ZZ" : key_name(c.key);
    if (name.empty() || !c.exact_case) continue;
    if (c.key == Key::CtrlL || c.key == Key::CtrlS || c.key == Key::Esc || c.key == Key::Star ||
        c.key == Key::Plus)
      continue;
    auto same = std::find_if(rows.begin(), rows.end(),
                             [&](const HelpRow& r) { return r.text == c.summary; });
    if (same == rows.end())
      rows.push_back(HelpRow{name, c.summary});
    else
      same->keys += " " + name;
  }
  return rows;
}
}  // namespace

CommandRun command_run(CommandId command) {
  using C = CommandId;
  switch (command) {
    case C::kRedraw: return redraw;
    case C::kSearchMark: return search_mark;
    case C::kQuitMenu: return quit_menu;
    case C::kContinuous: return continuous;
    case C::kCounted: return counted;
    case C::kMainMenu: return menu;
    case C::kShell: return shell;
    case C::kEditor: return editor;
    case C::kMark: return mark;
    case C::kPrintPrinter: return print_printer;
    case C::kPrintFile: return print_file;
    case C::kPartsSearch: return parts_search;
    case C::kPartsAgain: return parts_again;
    case C::kUnmark: return unmark;
    case C::kHelp: return help;
    case C::kBackground: return background;
    case C::kForeground: return foreground;
    case C::kTop: return to_home;
    case C::kEnd: return to_end;
    case C::kLineUp: return up_lines;
    case C::kLineDown: return down_lines;
    case C::kPageUp: return page_up;
    case C::kPageDown: return page_down;
    case C::kHalfUp: return half_up;
    case C::kHalfDown: return half_down;
    case C::kPrevMark: return prev_mark;
    case C::kNextMark: return next_mark;
    case C::kQuitNow: return quit_now;
    case C::kQuitZZ: return quit_zz;
    case C::kFilter: return filter;
    case C::kWhere: return where;
    case C::kRegexForward: return regex_forward;
    case C::kRegexBackward: return regex_backward;
    case C::kRegexAgain: return regex_again;
    case C::kLessTop: return less_top;
    case C::kLessEnd: return less_end;
    case C::kPercent: return percent;
    case C::kFollow: return follow;
    case C::kMenuHelp:
    case C::kMenuPrint:
    case C::kMenuBrowse:
    case C::kMenuSearch:
    case C::kMenuMark:
    case C::kMenuDos:
    case C::kMenuEdit:
    case C::kMenuQuit:
    case C::kMenuInfo: return nullptr;  // the main menu runs its own entries
  }
  return nullptr;
}

CommandRun find_command(KeyCode key, KeySet set) {
  const KeyBinding* b = set == kMenuKeys ? nullptr : find_binding(key, set);
  return b ? command_run(b->command) : nullptr;
}

KeySet current_key_set() { return settings.less_keys ? kLessKeys : kDefaultKeys; }
