// The key decoder: turns terminal input (bytes, and keys the terminal platform has already
// recognised by the sequences its terminfo entry lists) into BIOS keyboard words. It is a pure
// function of its input and the time each piece arrived, so it runs the same under a fake clock in
// tests.
//
// Escape sequences the terminfo entry does not list are decoded here: the cursor keys, Home/End,
// Ins/Del, PgUp/PgDn and F1-F12 in the CSI ~, CSI letter and SS3 forms of xterm, VT220, rxvt,
// tmux/screen and the Linux console, and the application keypad. A key with a modifier (Shift,
// Ctrl, Alt: "1;5") and every other complete CSI or SS3 sequence give no word at all, never Esc and
// letters.
//
// What the terminal sends that is no key is swallowed whole: the strings it answers or pastes
// with (OSC, ended by BEL or ST; DCS, SOS, PM and APC, ended by ST) and mouse reports (X10's
// "CSI M" with its three bytes, and SGR's "CSI < ... M"). Esc P and Esc X with nothing after
// them within the delay stay Alt-P and Alt-X.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

// BIOS scan codes of the keys that give no character.
constexpr int kScanF1 = 0x3B;
constexpr int kScanF11 = 0x85;
constexpr int kScanF12 = 0x86;
constexpr int kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51;
constexpr int kScanIns = 0x52, kScanDel = 0x53;
constexpr int kScanBackTab = 0x0F;

// How long an Esc (or the first byte of a UTF-8 character) waits for what follows it.
constexpr int64_t kEscDelayMicros = 25000;
// How long a terminal string that has begun waits for its next byte before it is given up
// (dropped, no key): a terminal sends its strings in one burst, but a slow link may cut one.
constexpr int64_t kStringPauseMicros = 250000;

// Keys that arrive as one decoded escape sequence. The decoder takes them as input values
// kTermKeyBase + the key, next to plain bytes 0-255.
enum class TermKey {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  Backspace,
  Enter,
  BackTab,
};
constexpr int kTermKeyBase = 0x10000;
constexpr int term_key_input(TermKey k) { return kTermKeyBase + static_cast<int>(k); }

// The BIOS word of a plain byte the terminal sent alone (Ctrl-C gives 0, NUL gives 0x0300).
int word_of_byte(int byte);
// The BIOS word of Alt (Esc or Meta) with the byte, or -1 when it has none.
int word_of_alt(int byte);
// The BIOS word of a decoded key.
int word_of_term_key(TermKey key);

// The most bytes of an escape sequence the decoder keeps after its Esc; a longer one is still
// swallowed whole, up to its final byte, as no key.
constexpr size_t kMaxSequence = 32;

// What the decoder holds between inputs: an Esc or the start of a UTF-8 character that may
// still be continued, and the words decoded and not yet taken.
struct KeyDecoder {
  bool utf8 = true;  // bytes 0x80-0xFF are read as UTF-8 (the terminal's locale says so)
  int64_t delay_micros = kEscDelayMicros;
  unsigned char held[4] = {};
  int held_count = 0;   // bytes held: an Esc, or a UTF-8 lead byte and its continuations
  int held_need = 0;    // bytes the held UTF-8 character has in all
  int64_t held_at = 0;  // when the last held byte came
  // With a held Esc: what followed it of an escape sequence not yet complete ("[1;5" or "O").
  std::string sequence;
  // With a held Esc: a terminal string being swallowed (its introducer ']', 'P', 'X', '^' or
  // '_'; 0 when none), how many of its bytes came, and whether the last was an Esc (of ST).
  char string_kind = 0;
  int64_t string_bytes = 0;
  bool string_esc = false;
  int mouse_left = 0;  // with a held Esc: the bytes of an X10 mouse report still to come
  std::deque<int> words;
};

// One input (a byte 0-255 or a term_key_input value) that arrived at now_micros.
void decoder_feed(KeyDecoder& d, int input, int64_t now_micros);
// Gives up what is held once the delay has passed: a lone Esc becomes the Esc key.
void decoder_tick(KeyDecoder& d, int64_t now_micros);
// When what is held will be given up, or -1 when nothing is held.
int64_t decoder_deadline(const KeyDecoder& d);
// Drops everything held and waiting.
void decoder_reset(KeyDecoder& d);
