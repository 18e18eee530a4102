// The key decoder: turns terminal input (bytes and ncurses key codes) into BIOS keyboard words.
#pragma once
#include <cstdint>

// BIOS scan codes of the keys that give no character.
constexpr int kScanF1 = 0x3B;
constexpr int kScanF11 = 0x85;
constexpr int kScanF12 = 0x86;
constexpr int kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51;
constexpr int kScanIns = 0x52, kScanDel = 0x53;

// The BIOS word of a plain byte the terminal sent alone (Ctrl-C gives 0, NUL gives 0x0300).
int word_of_byte(int byte);
// The BIOS word of Alt (Esc or Meta) with the byte, or -1 when it has none.
int word_of_alt(int byte);
