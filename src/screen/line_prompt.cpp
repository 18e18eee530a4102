// The line-input prompt in the dialog rows.
#include "screen/line_prompt.h"

#include "screen/console.h"
#include "screen/layout.h"

namespace {
constexpr int kRuleRow = 10, kRuleWidth = 80;
constexpr int kPromptRow = 2, kPromptCol = 1;
constexpr KeyCode kLastAccepted = 0x7E, kFirstExtended = 0x80;

void draw(const LinePrompt& p) {
  window_clear(dialog_window);
  set_cursor(kRuleRow, 0);
  for (int i = 0; i < kRuleWidth; ++i) put_char('=');
  set_cursor(kPromptRow, kPromptCol);
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  con_write(p.text);
  set_echo(0);
}

std::string accepted(std::string entry) {
  hide_cursor();
  set_echo(1);
  return entry;
}
}  // namespace

std::optional<std::string> line_prompt(const LinePrompt& p, std::string& last) {
  for (;;) {
    std::string entry;
    draw(p);
    int row, col;
    get_cursor(row, col);
    bool again = false;
    while (!again) {
      if (entry.size() >= p.max_length) return accepted(entry);
      KeyCode k = read_key();
      if (k == Key::Break) p.on_break();
      if ((p.bell_on_extended && k >= kFirstExtended) ||
          (p.bell_on_blanks && (k == ' ' || (k >= Key::Tab && k <= Key::CtrlL)))) {
        beep();
        continue;
      }
      if (k == Key::CtrlR && entry.empty()) {
        if (!last.empty()) {
          entry = last.substr(0, p.max_length);
          con_write(entry);
          get_cursor(row, col);
          last.clear();
        } else {
          con_write("No previous pattern - Hit a key to continue");
          p.wait_any_key();
          again = true;
        }
        continue;
      }
      last.clear();
      if (k >= p.first_accepted && k <= kLastAccepted) {
        put_char(k);
        entry.push_back(static_cast<char>(k));
        ++col;
      } else if (k == Key::Backspace && !entry.empty()) {
        --col;
        set_cursor(row, col);
        put_char(' ');
        set_cursor(row, col);
        entry.pop_back();
      } else if (k == Key::Esc) {
        hide_cursor();
        again = true;
      } else if (k == Key::Enter) {
        if (!entry.empty()) return accepted(entry);
        hide_cursor();
        return std::nullopt;
      }
    }
  }
}
