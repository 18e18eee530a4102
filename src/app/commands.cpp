// The command table and the commands of the browse keys; the pager's moves (half pages, file
// lines, percent) and its report of the position in the file.
#include "app/commands.h"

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
#include "screen/help_box.h"
#include "screen/layout.h"
#include "search/pager_search.h"
#include "search/search.h"
#include "text/utf8.h"

namespace {
constexpr KeyCode kCtrlB = 0x02, kCtrlD = 0x04, kCtrlE = 0x05, kCtrlF = 0x06, kCtrlG = 0x07;
constexpr KeyCode kCtrlN = 0x0E, kCtrlP = 0x10, kCtrlU = 0x15, kCtrlV = 0x16, kCtrlY = 0x19;

CommandResult of(const After& a) { return {a, false}; }
CommandResult of(const PagerDone& d) { return {d.after, d.message_left}; }

int64_t bottom_line() { return browse.top_line + browse.page_rows - 1; }
int64_t count_of(const CommandInput& in) { return in.count > 0 ? in.count : 1; }

// A Parts scroll key: the page moves as that key moves it.
CommandResult scroll(KeyCode key, int64_t count = 1) {
  const int64_t n = doc.lines->count;
  const int64_t top = browse.top_line;
  if ((key == Key::Home || key == Key::PgUp) && top <= 1) return of(kKeep);
  if ((key == Key::Down || key == Key::PgDn) && bottom_line() >= n) return of(kKeep);
  if (key == Key::End && bottom_line() == n) return of(kKeep);
  return of(moved_to(scroll_by_key(key, count, top)));
}

// The page moved so that its top line is `top` (within the buffer, a page short of its end).
CommandResult move_top(int64_t top) {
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
  return of(then(kRepaint, search_command(1).after));
}
CommandResult parts_search(const CommandInput&) {
  return of(then(kRepaint, search_command(0).after));
}
CommandResult quit_menu(const CommandInput&) {
  quit_command();
  return of(kDrawn);  // back from the quit menu, which put back what it covered
}
CommandResult continuous(const CommandInput&) {
  return of(moved_to(scroll_continuous(browse.top_line)));
}
// '+': the count, then Up or Down; other keys are swallowed while we wait. A waiting
// Ctrl-Break ends the wait untaken, for the loop to find. The whole screen is repainted after.
CommandResult counted(const CommandInput&) {
  const int64_t count = ask_scroll_count();
  After after = kRepaint;
  if (count > 0) {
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
  return of(then(kRepaint, print_to_file().after));
}
CommandResult print_printer(const CommandInput&) {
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
  const SearchAgainDone done = search_again(in.key == 'n');
  return {done.after, done.outcome != SearchAgain::Refused};
}
CommandResult regex_forward(const CommandInput&) { return of(regex_search_command(true)); }
CommandResult regex_backward(const CommandInput&) { return of(regex_search_command(false)); }
CommandResult regex_again(const CommandInput& in) {
  return of(regex_search_again(in.key == 'n'));
}
CommandResult filter(const CommandInput&) { return filter_command(); }
CommandResult follow(const CommandInput&) {
  beep();  // following a growing file comes with the streaming load
  return of(kKeep);
}

// =, Ctrl-G: the name, the file lines on the screen, the total and how far the page is, on the
// message row until the next key.
CommandResult where(const CommandInput&) {
  List* list = doc.lines;
  const int64_t n = list->count;
  char numbers[96];
  if (n == 0) {
    std::snprintf(numbers, sizeof numbers, " (empty)");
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

constexpr uint8_t kD = kDefaultKeys, kL = kLessKeys, kB = kBothKeySets;

const Command kCommands[] = {
    // Both key sets.
    {Key::CtrlL, true, kB, "Redraw the screen", redraw},
    {Key::CtrlS, true, kB, "Search and mark", search_mark},
    {Key::Esc, true, kB, "Quit menu", quit_menu},
    {Key::Star, true, kB, "Scroll continuously at a chosen speed", continuous},
    {Key::Plus, true, kB, "Scroll ahead or back by <N> lines", counted},
    {Key::Ins, true, kB, "Main menu", menu},
    {'D', false, kB, "Shell", shell},
    {'E', false, kB, "External editor", editor},
    {'M', false, kB, "Mark a line of text", mark},
    {'P', false, kB, "Print block to the printer", print_printer},
    {'S', false, kB, "Search for words", parts_search},
    {'U', false, kB, "Unmark all lines", unmark},
    {Key::F1, true, kB, "This key summary", help},
    {'h', true, kB, "This key summary", help},
    {Key::F3, true, kB, "Toggle text background", background},
    {Key::F4, true, kB, "Toggle text foreground", foreground},
    {Key::Home, true, kB, "Top of the buffer", to_home},
    {Key::End, true, kB, "End of the buffer", to_end},
    {Key::Up, true, kB, "Back one line", up_lines},
    {Key::Down, true, kB, "Ahead one line", down_lines},
    {Key::PgUp, true, kB, "Back one page", page_up},
    {Key::PgDn, true, kB, "Ahead one page", page_down},
    {Key::Left, true, kB, "Back to the last mark", prev_mark},
    {Key::Right, true, kB, "Ahead to the next mark", next_mark},
    {' ', true, kB, "Ahead one page", page_down},
    {'b', true, kB, "Back one page", page_up},
    {'j', true, kB, "Ahead one line", down_lines},
    {'k', true, kB, "Back one line", up_lines},
    {'q', true, kB, "Quit, nothing saved", quit_now},
    {'&', true, kB, "Lines that match", filter},
    {'=', true, kB, "File name, lines", where},
    // The default keys.
    {Key::Slash, true, kD, "Main menu", menu},
    {'F', false, kD, "Print block to a file", print_file},
    {'g', true, kD, "Top of the buffer", to_home},
    {'G', true, kD, "End of the buffer", to_end},
    {'n', true, kD, "Next hit of S", parts_again},
    {'N', true, kD, "Previous hit of S", parts_again},
    {'?', true, kD, "Regular-expression search ahead", regex_forward},
    // The keys of less.
    {Key::Slash, true, kL, "Regex search ahead", regex_forward},
    {'?', true, kL, "Regex search back", regex_backward},
    {'n', true, kL, "Next match, same way", regex_again},
    {'N', true, kL, "Match the other way", regex_again},
    {'f', true, kL, "Ahead one page", page_down},
    {kCtrlF, true, kL, "Ahead one page", page_down},
    {kCtrlV, true, kL, "Ahead one page", page_down},
    {kCtrlB, true, kL, "Back one page", page_up},
    {'d', true, kL, "Ahead half a page", half_down},
    {kCtrlD, true, kL, "Ahead half a page", half_down},
    {'u', true, kL, "Back half a page", half_up},
    {kCtrlU, true, kL, "Back half a page", half_up},
    {'e', true, kL, "Ahead one line", down_lines},
    {kCtrlE, true, kL, "Ahead one line", down_lines},
    {kCtrlN, true, kL, "Ahead one line", down_lines},
    {Key::Enter, true, kL, "Ahead one line", down_lines},
    {'y', true, kL, "Back one line", up_lines},
    {kCtrlY, true, kL, "Back one line", up_lines},
    {kCtrlP, true, kL, "Back one line", up_lines},
    {'g', true, kL, "Top, or file line N", less_top},
    {'<', true, kL, "Top, or file line N", less_top},
    {'G', true, kL, "End, or file line N", less_end},
    {'>', true, kL, "End, or file line N", less_end},
    {'%', true, kL, "N percent into file", percent},
    {'p', true, kL, "N percent into file", percent},
    {'F', true, kL, "Follow growing file", follow},
    {'v', true, kL, "External editor", editor},
    {'!', true, kL, "Shell", shell},
    {kCtrlG, true, kL, "File name, lines", where},
    {'Q', true, kL, "Quit, nothing saved", quit_now},
    {'Z', true, kL, "Quit, nothing saved", quit_zz},
};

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
  for (const Command& c : kCommands) {
    if (!(c.sets & set)) continue;
    const std::string name = c.run == quit_zz ? "ZZ" : key_name(c.key);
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

std::span<const Command> browse_commands() { return kCommands; }

const Command* find_command(KeyCode key, KeySet set) {
  for (const Command& c : kCommands) {
    if (!(c.sets & set)) continue;
    if (c.key == key) return &c;
    if (set == kDefaultKeys && !c.exact_case && c.key == key_upper(key)) return &c;
  }
  return nullptr;
}

KeySet current_key_set() { return settings.less_keys ? kLessKeys : kDefaultKeys; }
