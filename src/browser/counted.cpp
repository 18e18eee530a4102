// Counted and continuous scrolling with their number prompts, and the jump between marks.
#include "browser/counted.h"

#include <string>

#include "browser/frame.h"
#include "browser/page.h"
#include "browser/state.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/clock.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"

namespace {
// Five digits keep an entry at 99999 or less, so the sum in read_number cannot overflow.
constexpr int kMaxDigits = 5;
constexpr char kCountPrompt[] = "Enter Number of Lines to Scroll: ";
constexpr char kSpeedPrompt[] = "Enter Speed (0 is slowest, 9 is fastest): ";
constexpr char kDirectionHint[] = "Press Up or Down Arrow Key";
constexpr char kLooking[] = "Looking for a Mark";
constexpr char kNoMark[] = "  No Mark Found - Hit Any Key to Continue";
constexpr char kSearchBanner[] = "== SEARCH Mode Active ";
constexpr int64_t kDefaultSpeed = 5, kMaxSpeed = 9;
constexpr int64_t kStartPausePasses = 4 * 10000;

bool is_digit(KeyCode k) { return k >= '0' && k <= '9'; }

void show_message(std::string_view text) {
  window_clear(message_window);
  con_write(text);
}

bool at_end(KeyCode direction, int64_t top) {
  return direction == Key::Up ? top <= 1 : top + browse.page_rows - 1 >= doc.lines->count;
}
}  // namespace

int64_t read_number(std::string_view prompt) {
  std::string typed;  // the digits of the entry so far
  // At a new height the prompt and the digits are written again on the new message row.
  const ScreenLayer layer(0, [&] {
    show_message(prompt);
    con_write(typed);
  });
  for (;;) {
    int64_t value = 0;
    int digits = 0;
    typed.clear();
    KeyCode k = read_key();
    while (digits < kMaxDigits && is_digit(k)) {
      value = value * 10 + (k - '0');
      ++digits;
      typed.push_back(static_cast<char>(k));
      k = read_key();
    }
    if (k == Key::Enter || is_digit(k)) return value;
    beep();
    if (key_waiting() != Key::None) read_key_quiet(EchoAfter::Restored);
    show_message(prompt);
  }
}

int64_t ask_scroll_count() {
  window_clear(message_window);
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  con_write(kCountPrompt);
  const int64_t n = read_number(kCountPrompt);
  hide_cursor();
  window_clear(message_window);
  if (n > 0)
    con_write(kDirectionHint);
  else
    beep();
  return n;
}

void show_direction_hint() { show_message(kDirectionHint); }

int64_t scroll_continuous(int64_t top) {
  if (doc.short_file) return top;
  // At a new height the page is drawn again from where the scrolling has taken it, with the
  // hint while the direction is awaited; the end is judged by the new page height.
  bool hint = true;
  const ScreenLayer layer(0, [&] {
    window_clear(text_window);
    top = draw_page(top);
    position_report(top);
    if (hint) show_direction_hint();
  });
  show_message(kDirectionHint);

  KeyCode direction = Key::None;
  while (direction == Key::None) {
    KeyCode waiting = key_waiting();
    if (waiting == Key::Break) return top;  // the browse loop ends the program
    if (waiting == Key::None) continue;
    KeyCode k = read_key_quiet(EchoAfter::Restored);
    if (k != Key::Up && k != Key::Down) continue;
    if (at_end(k, top)) {
      position_report(top);
      return top;
    }
    direction = k;
  }

  hint = false;
  show_message(kSpeedPrompt);
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  int64_t speed = read_number(kSpeedPrompt);
  if (speed < 0 || speed > kMaxSpeed) speed = kDefaultSpeed;
  const int64_t factor = 10 - speed;
  hide_cursor();

  pause_passes(kStartPausePasses);
  while (!at_end(direction, top)) {
    // A waiting Ctrl-Break stays in the keyboard for the browse loop and does not stop us.
    KeyCode waiting = key_waiting();
    if (waiting != Key::None && waiting != Key::Break) {
      read_key_quiet(EchoAfter::Restored);
      break;
    }
    top = scroll_by_key(direction, 1, top);
    pause_passes(factor * settings.scroll_delay);
  }
  return top;
}

int64_t goto_mark(int direction, int64_t top) {
  if (doc.short_file) {
    beep();
    return top;
  }
  const int64_t n = doc.lines->count;
  write_header(mode_banner(kSearchBanner));
  show_message(kLooking);

  bool found = false;
  if (direction == 0) {
    ListItem cur = list_item_at(doc.lines, top);
    for (int64_t line = top - 1; line >= 1 && !found; --line) {
      cur = item_prev(cur);
      if (item_flag(cur) != 0) {
        top = line;
        found = true;
      }
    }
  } else if (top + browse.page_rows - 1 < n) {
    const int64_t below = top + browse.page_rows;
    ListItem cur = list_item_at(doc.lines, below);
    for (int64_t line = below; line <= n && !found; ++line, cur = item_next(cur)) {
      if (item_flag(cur) != 0) {
        top = line - (browse.page_rows - 1);
        found = true;
      }
    }
  }

  if (!found) {
    write_header(kNoMark);
    beep();
    {
      const ScreenLayer notice(1);  // the notice stays on the header row at a new height
      read_key_quiet(EchoAfter::Restored);
    }
    write_header(shared.hint_line);
    position_report(top);
  } else {
    window_clear(text_window);
    top = draw_page(top);
    write_header(shared.hint_line);
    position_report(top);
    beep();
  }
  return top;
}
