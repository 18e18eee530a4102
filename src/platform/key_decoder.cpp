// The key decoder's pure part: bytes and decoded keys to BIOS keyboard words.
#include "platform/key_decoder.h"

#include "platform/keyboard.h"

namespace {
constexpr int kEsc = 0x1B;

bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The number of bytes of the UTF-8 character that begins with lead, or 0 when lead begins none.
int utf8_length(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A byte with bit 7 set: Meta with a letter is that letter's Alt key; any other is itself.
int word_of_high_byte(int byte) {
  if (is_letter(byte & 0x7F)) return word_of_alt(byte & 0x7F);
  return word_of_byte(byte);
}

// The word of a complete UTF-8 character: a typed character, or -1 for a sequence that is
// not a character (an overlong form, a surrogate, beyond U+10FFFF).
int word_of_utf8(const unsigned char* b, int n) {
  char32_t s = b[0] & (0xFF >> (n + 1));
  for (int i = 1; i < n; ++i) s = (s << 6) | (b[i] & 0x3F);
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (s < kMin[n] || s > 0x10FFFF || (s >= 0xD800 && s <= 0xDFFF)) return -1;
  return kTypedCharWord + static_cast<int>(s);
}

// What is held, given up: a lone Esc, or an unfinished UTF-8 character as single bytes.
void release_held(KeyDecoder& d) {
  if (d.held_count == 0) return;
  if (d.held[0] == kEsc) {
    d.words.push_back(word_of_byte(kEsc));
  } else {
    d.words.push_back(word_of_high_byte(d.held[0]));
    for (int i = 1; i < d.held_count; ++i) d.words.push_back(word_of_byte(d.held[i]));
  }
  d.held_count = d.held_need = 0;
}

void hold(KeyDecoder& d, int byte, int need, int64_t now) {
  d.held[0] = static_cast<unsigned char>(byte);
  d.held_count = 1;
  d.held_need = need;
  d.held_at = now;
}
}  // namespace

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
  int c = byte & 0xFF;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  for (int i = 0; kRows[i]; ++i) if (kRows[i] == c) return (0x10 + i) << 8;
  for (int i = 0; kRow2[i]; ++i) if (kRow2[i] == c) return (0x1E + i) << 8;
  for (int i = 0; kRow3[i]; ++i) if (kRow3[i] == c) return (0x2C + i) << 8;
  return -1;
}

int word_of_term_key(TermKey key) {
  const int k = static_cast<int>(key);
  if (key <= TermKey::F10) return (kScanF1 + k) << 8;
  switch (key) {
    case TermKey::F11: return kScanF11 << 8;
    case TermKey::F12: return kScanF12 << 8;
    case TermKey::Home: return kScanHome << 8;
    case TermKey::Up: return kScanUp << 8;
    case TermKey::PgUp: return kScanPgUp << 8;
    case TermKey::Left: return kScanLeft << 8;
    case TermKey::Right: return kScanRight << 8;
    case TermKey::End: return kScanEnd << 8;
    case TermKey::Down: return kScanDown << 8;
    case TermKey::PgDn: return kScanPgDn << 8;
    case TermKey::Ins: return kScanIns << 8;
    case TermKey::Del: return kScanDel << 8;
    case TermKey::Backspace: return 8;
    case TermKey::Enter: return 13;
    case TermKey::BackTab: return kScanBackTab << 8;
    default: return -1;
  }
}

void decoder_feed(KeyDecoder& d, int input, int64_t now) {
  decoder_tick(d, now);
  const bool is_byte = input >= 0 && input <= 0xFF;
  if (d.held_count > 0) {
    if (d.held[0] == kEsc) {
      if (is_byte && is_letter(input)) {
        d.held_count = 0;
        d.words.push_back(word_of_alt(input));
        return;
      }
    } else if (is_byte && (input & 0xC0) == 0x80) {
      d.held[d.held_count++] = static_cast<unsigned char>(input);
      if (d.held_count < d.held_need) return;
      int word = word_of_utf8(d.held, d.held_count);
      d.held_count = d.held_need = 0;
      if (word >= 0) d.words.push_back(word);
      return;
    }
    release_held(d);
  }
  if (!is_byte) {
    if (input >= kTermKeyBase && input <= term_key_input(TermKey::BackTab))
      d.words.push_back(word_of_term_key(static_cast<TermKey>(input - kTermKeyBase)));
    return;
  }
  if (input == kEsc) {
    hold(d, input, 1, now);
  } else if (input >= 0x80) {
    int need = d.utf8 ? utf8_length(input) : 0;
    if (need > 0)
      hold(d, input, need, now);
    else
      d.words.push_back(word_of_high_byte(input));
  } else {
    d.words.push_back(word_of_byte(input));
  }
}

void decoder_tick(KeyDecoder& d, int64_t now) {
  if (d.held_count > 0 && now - d.held_at >= d.delay_micros) release_held(d);
}

int64_t decoder_deadline(const KeyDecoder& d) {
  return d.held_count > 0 ? d.held_at + d.delay_micros : -1;
}

void decoder_reset(KeyDecoder& d) {
  d.held_count = d.held_need = 0;
  d.words.clear();
}
