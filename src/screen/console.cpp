// The console layer over the BIOS video and keyboard services.
#include "screen/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/settings.h"
#include "platform/keyboard.h"
#include "platform/system.h"
#include "platform/video.h"
#include "screen/follow.h"
#include "text/utf8.h"

namespace {
// Written by swap_text_attr, window_clear and the callers that pick a colour.
struct ConsoleState {
  int attr = 0x07;
  // While nonzero, read_key writes typed characters to the screen.
  int echo = 0;
} console;

constexpr int kFnCursorType = 0x01, kFnSetCursor = 0x02, kFnGetCursor = 0x03;
constexpr int kFnWriteCharAttr = 0x09, kFnTeletype = 0x0E;
constexpr int kFnScrollUp = 0x06, kFnScrollDown = 0x07;
}  // namespace

void console_reset() { console = ConsoleState{}; }

int put_char(int c) {
  c &= 0xFF;
  // Teletype keeps the cell's attribute, so a printable byte is first written in place in the
  // console's colour; the teletype call then writes it again and moves the cursor. Control bytes
  // skip this, so a line feed leaves no glyph behind.
  if (c >= 32) video_call(kFnWriteCharAttr << 8 | c, console.attr & 0xFF, 1, 0);
  video_call(kFnTeletype << 8 | c, 0, 0, 0);
  return c;
}

int con_putc(int c) {
  int r = put_char(c);
  if ((c & 0xFF) == 10) put_char(13);
  return r;
}

void con_write(std::string_view s) {
  for (char ch : s)
    con_putc(static_cast<unsigned char>(ch));
}

void con_write_text(std::string_view s) {
  const bool utf8 = utf8_text();
  for (size_t i = 0; i < s.size();) {
    const text::Char c = text::char_at(s, i, utf8);
    if (c.sgr)
      ;  // colours give way to the console's
    else if (!c.multibyte)
      con_putc(static_cast<unsigned char>(c.cp));
    else if (c.width > 0 || text::is_mark(c.cp))
      video_teletype_char(c.cp, c.width, static_cast<uint8_t>(console.attr));
    i += static_cast<size_t>(c.len);
  }
}

void con_puts(std::string_view s) {
  con_write(s);
  con_putc(10);
}

int con_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and the real formatting keeps
  // the original.
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    // One byte more for the terminator vsnprintf writes; the resize below takes it off again.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, ap);
    text.resize(static_cast<size_t>(n));
    con_write(text);
  }
  va_end(ap);
  return n;
}

int get_text_attr() { return console.attr; }

int swap_text_attr(int a) {
  int old = console.attr;
  console.attr = a & 0xFF;
  // The old attribute comes back sign-extended: 0x9F returns as -97. Passing that back restores
  // it, because the mask above keeps only the low byte.
  return static_cast<int>(static_cast<signed char>(old & 0xFF));
}

int clear_screen() {
  // Comes first because the write below starts at the cursor, which it leaves at home.
  cursor_home();
  video_call(kFnWriteCharAttr << 8 | ' ', console.attr & 0xFF, video_rows() * kScreenCols, 0);
  return 0;
}

int clear_to_eol() {
  int row, col;
  get_cursor(row, col);
  // From column 70 this writes 10 cells and does not move the cursor.
  video_call(kFnWriteCharAttr << 8 | ' ', console.attr & 0xFF, kScreenCols - col, 0);
  return 0;
}

int cursor_home() { return set_cursor(0, 0); }

// The direction comes from up, not from the sign of lines; 0 lines blanks the rectangle.
void scroll_area(bool up, int lines, int attr, int top, int left, int bottom, int right) {
  video_call((up ? kFnScrollUp : kFnScrollDown) << 8 | (lines & 0xFF), (attr & 0xFF) << 8,
             (top & 0xFF) << 8 | (left & 0xFF), (bottom & 0xFF) << 8 | (right & 0xFF));
}

void clear_for_exit() {
  clear_screen();
  cursor_home();
}

ConsoleGuard::ConsoleGuard() : attr_(get_text_attr()) { get_cursor(row_, col_); }

ConsoleGuard::~ConsoleGuard() {
  // set_cursor clamps to the current height, so this still lands on the screen if it has shrunk
  // since.
  set_cursor(row_, col_);
  swap_text_attr(attr_);
}

int set_cursor(int row, int col) {
  if (col >= kScreenCols) col = kScreenCols - 1;
  if (row >= video_rows()) row = video_rows() - 1;
  video_call(kFnSetCursor << 8, 0, 0, (row & 0xFF) << 8 | (col & 0xFF));
  return 0;
}

void get_cursor(int& row, int& col) {
  int dx = video_call(kFnGetCursor << 8, 0, 0, 0);
  row = (dx >> 8) & 0xFF;
  col = dx & 0xFF;
}

int set_echo(int flag) {
  console.echo = flag;
  return 0;
}

int get_echo() { return console.echo; }

void beep() { stdout_bell(); }

KeyCode map_bios_key(int word) {
  // Such words are already whole characters; splitting them into bytes would garble them.
  if (word >= kTypedCharWord) return word;
  int ch = word & 0xFF;
  int sc = (word >> 8) & 0xFF;
  if (ch != 0) return ch;
  if (sc == 0) return Key::Break;
  if (sc == 3) return Key::Ctrl2;
  // Keys without a character get the high bit over their scan code: 0x3B becomes 0xBB, which
  // read_key does not echo.
  return 0x80 | sc;
}

KeyCode read_key() {
  // With a mode on the screen the wait is made of polls, so that a change of the terminal's
  // height redraws the mode at once rather than at the next key.
  if (screen_layers_active())
    while (key_waiting() == Key::None) {
    }
  KeyCode k = map_bios_key(bios_read_key());
  if ((console.echo & 0xFF) && static_cast<unsigned>(k) <= 127) put_char(k);
  return k;
}

KeyCode read_key_quiet(EchoAfter after) {
  // Read before echo is turned off, or the caller's setting would be lost.
  const int echo = after == EchoAfter::On ? 1 : get_echo();
  set_echo(0);
  const KeyCode k = read_key();
  set_echo(echo);
  return k;
}

KeyCode key_waiting() {
  int word = bios_key_waiting();
  // The poll measured the terminal: a mode on the screen is drawn again at a new height first
  // (a key that waits is seen at the next poll).
  if (follow_height()) return Key::None;
  return word < 0 ? Key::None : map_bios_key(word);
}

// Start and end both become 0xFF, the hidden shape.
void hide_cursor() { video_call(kFnCursorType << 8, 0, 0xFFFF, 0); }

void set_cursor_shape(int start, int end) {
  video_call(kFnCursorType << 8, 0, (start & 0xFF) << 8 | (end & 0xFF), 0);
}
