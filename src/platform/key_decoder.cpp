// The key decoder's pure part: bytes to BIOS keyboard words.
#include "platform/key_decoder.h"

#include <cctype>

int word_of_byte(int byte) {
  byte &= 0xFF;
  if (byte == 3) return 0;         // Ctrl-C is the Ctrl-Break keystroke
  if (byte == 0) return 0x0300;    // Ctrl-2
  if (byte == 10) return 13;       // LF is Enter
  if (byte == 0x7F) return 8;      // DEL is Backspace
  return byte;
}

int word_of_alt(int byte) {
  static const char kRows[] = "QWERTYUIOP";   // 0x10..0x19
  static const char kRow2[] = "ASDFGHJKL";    // 0x1E..0x26
  static const char kRow3[] = "ZXCVBNM";      // 0x2C..0x32
  int c = std::toupper(byte & 0xFF);
  for (int i = 0; kRows[i]; ++i) if (kRows[i] == c) return (0x10 + i) << 8;
  for (int i = 0; kRow2[i]; ++i) if (kRow2[i] == c) return (0x1E + i) << 8;
  for (int i = 0; kRow3[i]; ++i) if (kRow3[i] == c) return (0x2C + i) << 8;
  return -1;
}
