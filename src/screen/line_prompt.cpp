// The line-input prompt in the dialog rows.
#include "screen/line_prompt.h"

#include <vector>

#include "core/settings.h"
#include "platform/video.h"
#include "screen/console.h"
#include "screen/follow.h"
#include "screen/layout.h"
#include "text/utf8.h"

namespace {
// The rule lies on the dialog window's last row and spans the full screen width.
constexpr int kRuleRow = 10, kRuleWidth = 80;
constexpr int kPromptRow = 2, kPromptCol = 1;
constexpr KeyCode kLastAccepted = 0x7E, kFirstExtended = 0x80;

// window_clear makes the dialog attribute current for what follows. The cursor ends just after the
// prompt text, where the entry begins. Echo goes off because line_prompt writes accepted
// characters itself and they would otherwise appear twice.
void draw(const LinePrompt& p) {
  window_clear(dialog_window);
  set_cursor(kRuleRow, 0);
  for (int i = 0; i < kRuleWidth; ++i)
    put_char('=');
  set_cursor(kPromptRow, kPromptCol);
  set_cursor_shape(kBlockCursorStart, kBlockCursorEnd);
  con_write(p.text);
  set_echo(0);
}

// A typed character the entry can take: one that shows (a mark goes onto the one before).
bool typed_char_taken(char32_t cp) {
  // Starting at 0xA0 leaves out the control characters 0x80-0x9F; the upper bound is the last
  // Unicode code point.
  return cp >= 0xA0 && cp <= 0x10FFFF && (text::char_width(cp) > 0 || text::is_mark(cp));
}

// The bytes a typed character outside ASCII adds to the entry: its UTF-8 when the text is read
// as UTF-8; when every byte is a glyph, the byte whose code page 437 glyph it is (so that
// "ß" is the byte E1 of the text). Empty when the entry cannot take it.
std::string typed_bytes(char32_t cp, bool utf8) {
  std::string bytes;
  if (utf8) {
    if (typed_char_taken(cp)) text::append_utf8(bytes, cp);
  } else if (byte_glyph_text()) {
    const uint8_t b = cp437_byte(cp);
    if (b >= 0x80) bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

std::string accepted(std::string entry) {
  hide_cursor();
  set_echo(1);
  return entry;
}
}  // namespace

std::optional<std::string> line_prompt(const LinePrompt& p, std::string& last) {
  const ScreenLayer dialog(kDialogKeepRows);  // the prompt stays in the dialog rows at any height
  for (;;) {
    std::string entry;
    draw(p);
    int row, col;
    get_cursor(row, col);
    const int start_row = row, start_col = col;
    const bool utf8 = utf8_text();
    bool again = false;
    while (!again) {
      if (text::char_count(entry, utf8) >= p.max_length) return accepted(entry);
      KeyCode k = read_key();
      if (k == Key::Break) p.on_break();
      const char32_t typed = typed_char(k);
      const std::string bytes = typed != 0 ? typed_bytes(typed, utf8) : std::string();
      if (!bytes.empty()) {
        last.clear();
        con_write_text(bytes);
        get_cursor(row, col);
        entry += bytes;
        continue;
      }
      if (typed != 0 && !utf8) {
        beep();  // no byte of the text shows it
        continue;
      }
      if ((p.bell_on_extended && k >= kFirstExtended) ||
          (p.bell_on_blanks && (k == ' ' || (k >= Key::Tab && k <= Key::CtrlL)))) {
        beep();
        continue;
      }
      if (k == Key::CtrlR && entry.empty()) {
        if (!last.empty()) {
          entry = last.substr(0, text::offset_of_char(last, p.max_length, utf8));
          con_write_text(entry);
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
      } else if (k == Key::Backspace && !entry.empty() &&
                 static_cast<unsigned char>(entry.back()) >= 0x80) {
        // The last character (with its marks) goes; the entry is written again.
        const std::vector<size_t> starts = text::cluster_starts(entry, utf8);
        const size_t old_cols = text::columns(entry, utf8);
        entry.resize(starts.back());
        set_cursor(start_row, start_col);
        for (size_t n = 0; n < old_cols; ++n)
          put_char(' ');
        set_cursor(start_row, start_col);
        con_write_text(entry);
        get_cursor(row, col);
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
