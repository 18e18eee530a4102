// KeyCodes: the character code of a key that gives one, 0x80 OR the scan code of one that does
// not, 0 for Ctrl-2, -2 for the Ctrl-Break keystroke and -1 for no key waiting; a typed
// character outside ASCII is kTypedCharWord plus its code point.
#pragma once

#include "platform/keyboard.h"

using KeyCode = int;

namespace Key {
constexpr KeyCode None = -1;
constexpr KeyCode Break = -2;
constexpr KeyCode Ctrl2 = 0;
constexpr KeyCode Backspace = 0x08;
constexpr KeyCode Tab = 0x09;
constexpr KeyCode CtrlL = 0x0C;
constexpr KeyCode Enter = 0x0D;
constexpr KeyCode CtrlR = 0x12;
constexpr KeyCode CtrlS = 0x13;
constexpr KeyCode Esc = 0x1B;
constexpr KeyCode Star = 0x2A;
constexpr KeyCode Plus = 0x2B;
constexpr KeyCode Slash = 0x2F;
constexpr KeyCode F1 = 0xBB;
constexpr KeyCode F2 = 0xBC;
constexpr KeyCode F3 = 0xBD;
constexpr KeyCode F4 = 0xBE;
constexpr KeyCode Home = 0xC7;
constexpr KeyCode Up = 0xC8;
constexpr KeyCode PgUp = 0xC9;
constexpr KeyCode Left = 0xCB;
constexpr KeyCode Right = 0xCD;
constexpr KeyCode End = 0xCF;
constexpr KeyCode Down = 0xD0;
constexpr KeyCode PgDn = 0xD1;
constexpr KeyCode Ins = 0xD2;
constexpr KeyCode Del = 0xD3;
constexpr KeyCode AltP = 0x99;
constexpr KeyCode AltE = 0x92;
}  // namespace Key

// A typed character outside ASCII is its word: kTypedCharWord plus the code point.
inline char32_t typed_char(KeyCode k) {
  return k >= kTypedCharWord ? static_cast<char32_t>(k - kTypedCharWord) : 0;
}

// Letters a-z become A-Z; every other KeyCode is returned as it is.
inline KeyCode key_upper(KeyCode k) { return (k >= 'a' && k <= 'z') ? k - 'a' + 'A' : k; }
