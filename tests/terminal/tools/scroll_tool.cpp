// Draws 22 text rows; after a key scrolls rows 1-22 up one line and draws a new bottom line;
// after another key redraws the whole screen (as after a child ran) and waits for a last key.
// Writes a marker to standard output after each step, so a test on the terminal's byte
// stream can tell the steps apart:
//   "\x1b[0;0;0#drawn", "#scrolled", "#resumed", "#repainted".
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {
constexpr int kTop = 1, kBottom = 22;

void put_line(int row, int number) {
  char text[2 * kScreenCols];
  std::snprintf(text, sizeof text,
                "%5d  The quick brown fox jumps over the lazy dog; line %d of many.", number,
                number);
  const int length = static_cast<int>(std::strlen(text));
  for (int c = 0; c < kScreenCols; ++c)
    video_put(row, c, c < length ? static_cast<uint8_t>(text[c]) : ' ', 0x1E);
}

// A marker no drawing produces: a private escape sequence that terminals ignore.
void mark(const char* step) { stdout_write(std::string("\x1bP") + step + "\x1b\\"); }
}  // namespace

int main() {
  platform_install_signals();
  if (!present_available()) return 2;
  video_reset();
  video_set_cursor_shape(0xFF, 0xFF);
  for (int r = kTop; r <= kBottom; ++r)
    put_line(r, r);
  present_flush();
  mark("drawn");
  bios_read_key();
  video_scroll(kTop, 0, kBottom, kScreenCols - 1, 1, 0x1E);
  put_line(kBottom, kBottom + 1);
  present_flush();
  mark("scrolled");
  bios_read_key();
  present_suspend();
  present_resume();
  mark("resumed");
  present_flush();
  mark("repainted");
  bios_read_key();
  platform_exit(0);
}
