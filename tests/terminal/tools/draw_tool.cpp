// Draws known cells through the video services and the presenter, then follows keys:
// h, b, u, f set the cursor hidden, block, underline, half; c crashes, a aborts; l computes
// for ever without looking at the keyboard; q ends.
//   draw_tool [glyphs|rows|unshown] [--poll] [--pid FILE]
// "glyphs" shows box and face glyphs in four colours; "rows" writes "row NN" on every row;
// "unshown" draws, never flushes, says "bye" on standard output and ends with status 1, as
// a start-up error does. --poll waits for keys by polling bios_key_waiting, as the browse
// loop does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/system.h"
#include "platform/video.h"
#include "tool_common.h"

namespace {
constexpr int kFnCursorType = 0x01, kFnSetCursor = 0x02, kFnWriteCharAttr = 0x09;

void put_text(int row, int col, const char* text, uint8_t attr) {
  for (int i = 0; text[i]; ++i)
    video_put(row, col + i, static_cast<uint8_t>(text[i]), attr);
}

// Writes count copies of ch at (row, col) with the BIOS write-character-and-attribute service.
void bios_write(int row, int col, uint8_t ch, uint8_t attr, int count) {
  video_call(kFnSetCursor << 8, 0, 0, row << 8 | col);
  video_call(kFnWriteCharAttr << 8 | ch, attr, count, 0);
}

void set_shape(int start, int end) { video_call(kFnCursorType << 8, 0, start << 8 | end, 0); }

void draw_glyphs() {
  // Row 1: a box top in yellow on red; row 2: sides and faces in light grey on blue.
  video_put(1, 0, 201, 0x4E);
  bios_write(1, 1, 205, 0x4E, 3);
  video_put(1, 4, 187, 0x4E);
  video_put(2, 0, 186, 0x17);
  video_put(2, 1, 1, 0x17);
  video_put(2, 2, 9, 0x17);
  video_put(2, 3, 219, 0x17);
  video_put(2, 4, 186, 0x17);
  put_text(3, 0, "REVERSE", 0x70);
  put_text(4, 0, "BLINK", 0x8F);
  put_text(6, 0, "draw tool ready", 0x07);
  video_set_cursor(6, 15);
}

void draw_rows() {
  char text[16];
  for (int r = 0; r < kScreenRows; ++r) {
    std::snprintf(text, sizeof text, "row %02d", r);
    put_text(r, 0, text, 0x07);
    video_put(r, kScreenCols - 1, '|', 0x07);
  }
  video_set_cursor(0, 6);
}

int next_key(bool poll) {
  if (!poll) return bios_read_key();
  while (bios_key_waiting() < 0) {
  }
  return bios_read_key();
}
}  // namespace

int main(int argc, char** argv) {
  platform_install_signals();
  if (!present_available()) {
    stdout_write("no terminal\n");
    return 2;
  }
  video_reset();
  const std::string mode = argc > 1 ? argv[1] : "glyphs";
  if (mode == "rows")
    draw_rows();
  else
    draw_glyphs();
  if (mode == "unshown") {
    stdout_write("bye\n");
    platform_exit(1);
  }
  set_shape(6, 7);
  present_flush();
  tool_write_pid(argc, argv);
  platform_ignore_interrupt();
  const bool poll = tool_flag(argc, argv, "--poll");
  for (;;) {
    int ch = next_key(poll) & 0xFF;
    switch (ch) {
      case 'h': set_shape(0xFF, 0xFF); break;
      case 'b': set_shape(0, 7); break;
      case 'u': set_shape(6, 7); break;
      case 'f': set_shape(2, 5); break;
      case 'c': {
        // A store to an unmapped page (not to null, which a sanitizer build reports itself).
        volatile uintptr_t page = 0x10;
        *reinterpret_cast<volatile int*>(page) = 1;
        break;
      }
      case 'a': std::abort();
      case 'l': {
        volatile unsigned long spin = 0;
        for (;;)
          spin = spin + 1;
      }
      case 'q': platform_exit(0);
      default: break;
    }
  }
}
