// Reads keys and logs their BIOS words, four hex digits a line, to the file named by --log;
// a "q" ends it. Each key is peeked twice with bios_key_waiting before it is read, and a
// peek that differs from the word read is logged as "peek XXXX read XXXX".
//   key_tool --log FILE [--pid FILE]
#include <cstdio>
#include <string>

#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/system.h"
#include "platform/video.h"
#include "tool_common.h"

int main(int argc, char** argv) {
  platform_install_signals();
  if (!present_available()) return 2;
  video_reset();
  const char* text = "key tool ready";
  for (int i = 0; text[i]; ++i)
    video_put(0, i, static_cast<uint8_t>(text[i]), 0x07);
  present_flush();
  tool_write_pid(argc, argv);
  platform_ignore_interrupt();
  for (;;) {
    int first, second;
    while ((first = bios_key_waiting()) < 0) {
    }
    second = bios_key_waiting();
    int word = bios_read_key();
    char line[64];
    if (first != word || second != word)
      std::snprintf(line, sizeof line, "peek %04x %04x read %04x", first, second, word);
    else
      std::snprintf(line, sizeof line, "%04x", word);
    tool_log(argc, argv, line);
    if (word == 'q') platform_exit(0);
  }
}
