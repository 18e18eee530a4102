// The key decoder's pure part: bytes and decoded keys to BIOS keyboard words.
#include "platform/key_decoder.h"

#include <string_view>

#include "platform/keyboard.h"
#include "platform/video.h"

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
  for (int i = 1; i < n; ++i)
    s = (s << 6) | (b[i] & 0x3F);
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (s < kMin[n] || s > 0x10FFFF || (s >= 0xD800 && s <= 0xDFFF)) return -1;
  return kTypedCharWord + static_cast<int>(s);
}

// What is held, given up: a lone Esc, or an unfinished UTF-8 character as single bytes. Of an
// unfinished escape sequence only Esc O stays a key (Alt-O); a longer one is dropped.
void release_held(KeyDecoder& d) {
  if (d.held_count == 0) return;
  if (d.string_kind != 0) {
    // Only the introducer came: Alt-P and Alt-X are keys; Esc ] and the others are two.
    if (d.string_bytes == 0 && !d.string_esc) {
      const int alt = word_of_alt(d.string_kind);
      if (alt >= 0) {
        d.words.push_back(alt);
      } else {
        d.words.push_back(word_of_byte(kEsc));
        d.words.push_back(word_of_byte(d.string_kind));
      }
    }
    d.string_kind = 0;
    d.string_bytes = 0;
    d.string_esc = false;
  } else if (d.mouse_left > 0) {
    d.mouse_left = 0;  // a mouse report cut off: dropped
  } else if (d.held[0] == kEsc) {
    if (d.sequence.empty())
      d.words.push_back(word_of_byte(kEsc));
    else if (d.sequence == "O")
      d.words.push_back(word_of_alt('O'));
    d.sequence.clear();
  } else {
    d.words.push_back(word_of_high_byte(d.held[0]));
    for (int i = 1; i < d.held_count; ++i)
      d.words.push_back(word_of_byte(d.held[i]));
  }
  d.held_count = d.held_need = 0;
}

// The numbers of a parameter string of digits and ';' ("1;5" gives 1 and 5; an empty one
// stands for 1); false for more than two of them or any other byte (a private marker).
bool parse_params(std::string_view p, int (&out)[2], int& count) {
  count = 0;
  if (p.empty()) return true;
  size_t i = 0;
  for (;;) {
    if (count == 2) return false;
    int v = 0;
    bool any = false;
    for (; i < p.size() && p[i] >= '0' && p[i] <= '9'; ++i) {
      if (v < 10000) v = v * 10 + (p[i] - '0');
      any = true;
    }
    out[count++] = any ? v : 1;
    if (i == p.size()) return true;
    if (p[i] != ';') return false;
    ++i;
  }
}

int key_word(TermKey k) { return word_of_term_key(k); }

// CSI n ~ (VT220, xterm, rxvt, the Linux console, tmux and screen).
int word_of_tilde(int n) {
  switch (n) {
    case 1:
    case 7: return key_word(TermKey::Home);
    case 2: return key_word(TermKey::Ins);
    case 3: return key_word(TermKey::Del);
    case 4:
    case 8: return key_word(TermKey::End);
    case 5: return key_word(TermKey::PgUp);
    case 6: return key_word(TermKey::PgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return key_word(static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return key_word(static_cast<TermKey>(static_cast<int>(TermKey::F6) + n - 17));
    case 23: return key_word(TermKey::F11);
    case 24: return key_word(TermKey::F12);
    default: return -1;
  }
}

// The final letter of CSI or SS3 for the cursor keys, Home, End and F1-F4.
int word_of_letter(int c) {
  switch (c) {
    case 'A': return key_word(TermKey::Up);
    case 'B': return key_word(TermKey::Down);
    case 'C': return key_word(TermKey::Right);
    case 'D': return key_word(TermKey::Left);
    case 'H': return key_word(TermKey::Home);
    case 'F': return key_word(TermKey::End);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return key_word(static_cast<TermKey>(static_cast<int>(TermKey::F1) + c - 'P'));
    default: return -1;
  }
}

// SS3 of the application keypad: the operator keys and Enter as their characters, the digit
// keys as the PC keypad's cursor keys (as ncurses takes the keypad's corners).
int word_of_keypad(int c) {
  switch (c) {
    case 'M': return 13;
    case 'X': return '=';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'o': return '/';
    case 'n': return key_word(TermKey::Del);
    case 'p': return key_word(TermKey::Ins);
    case 'q': return key_word(TermKey::End);
    case 'r': return key_word(TermKey::Down);
    case 's': return key_word(TermKey::PgDn);
    case 't': return key_word(TermKey::Left);
    case 'v': return key_word(TermKey::Right);
    case 'w': return key_word(TermKey::Home);
    case 'x': return key_word(TermKey::Up);
    case 'y': return key_word(TermKey::PgUp);
    default: return word_of_letter(c);
  }
}

// The word of a complete escape sequence (what followed its Esc, the final byte included), or
// -1 for one that is no key of the program's, a key with a modifier among them.
int word_of_sequence(std::string_view s) {
  const int final_byte = static_cast<unsigned char>(s.back());
  const std::string_view body = s.substr(1, s.size() - 2);
  if (s[0] == '[' && body == "[") {  // the Linux console's F1-F5: CSI [ A to CSI [ E
    if (final_byte < 'A' || final_byte > 'E') return -1;
    return key_word(static_cast<TermKey>(static_cast<int>(TermKey::F1) + final_byte - 'A'));
  }
  int p[2];
  int n = 0;
  if (!parse_params(body, p, n)) return -1;
  if (s[0] == 'O') {  // at most a modifier, as old xterms send ("Esc O 5 P")
    if (n > 1 || (n == 1 && p[0] != 1)) return -1;
    return word_of_keypad(final_byte);
  }
  const int number = n > 0 ? p[0] : 1, modifier = n > 1 ? p[1] : 1;
  if (modifier != 1) return -1;
  if (final_byte == '~') return word_of_tilde(number);
  if (number != 1) return -1;
  if (final_byte == 'Z') return key_word(TermKey::BackTab);
  return word_of_letter(final_byte);
}

// A byte after a held Esc: an Alt letter, the start or the next byte of an escape sequence.
// False when it is none of them: what is held is then given up and the byte taken alone.
bool is_string_introducer(int byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}

bool continue_escape(KeyDecoder& d, int byte, int64_t now) {
  std::string& s = d.sequence;
  if (s.empty()) {
    if (is_string_introducer(byte)) {
      d.string_kind = static_cast<char>(byte);
      d.held_at = now;
      return true;
    }
    if (byte == '[' || byte == 'O') {
      s.push_back(static_cast<char>(byte));
      d.held_at = now;
      return true;
    }
    if (!is_letter(byte)) return false;
    d.held_count = 0;
    d.words.push_back(word_of_alt(byte));
    return true;
  }
  const bool csi = s[0] == '[';
  const bool final_byte = byte >= 0x40 && byte <= 0x7E;
  const bool middle = csi ? (byte >= 0x20 && byte <= 0x3F) : (byte >= 0x30 && byte <= 0x3F);
  const bool linux_f_key = csi && s == "[[";
  if (csi && s == "[" && byte == '[') {
    s.push_back('[');
  } else if (final_byte || (csi && byte == '$' && s.back() >= '0' && s.back() <= '9')) {
    // rxvt ends its Shift keys with '$' ("CSI 2 $"), where others have an intermediate byte.
    s.push_back(static_cast<char>(byte));
    if (s == "[M") {  // an X10 mouse report: three bytes of button and place follow
      s.clear();
      d.mouse_left = 3;
      d.held_at = now;
      return true;
    }
    const int word = word_of_sequence(s);
    d.held_count = 0;
    s.clear();
    if (word >= 0) d.words.push_back(word);
    return true;
  } else if (middle && !linux_f_key) {
    // An overlong sequence is still swallowed whole; what it held is marked as no key.
    if (s.size() >= kMaxSequence) s.assign(s.substr(0, 1) + "?");
    s.push_back(static_cast<char>(byte));
  } else {
    return false;  // a control or high byte: the sequence was cut off
  }
  d.held_at = now;
  return true;
}

void hold(KeyDecoder& d, int byte, int need, int64_t now);

// A byte of a terminal string: swallowed up to its end, BEL or ST (Esc \, or 0x9C where the
// terminal's bytes are not UTF-8). CAN and SUB cancel it; an Esc with anything else after it
// cut the string off, and that Esc begins a new sequence. False for that last case.
bool continue_string(KeyDecoder& d, int byte, int64_t now) {
  d.held_at = now;
  const bool ends =
      byte == 0x07 || byte == 0x18 || byte == 0x1A || (!d.utf8 && byte == 0x9C) ||
      (d.string_esc && byte == '\\');
  if (d.string_esc && !ends) {
    d.string_kind = 0;
    d.string_bytes = 0;
    d.string_esc = false;
    d.sequence.clear();
    return false;
  }
  if (ends) {
    d.held_count = 0;
    d.string_kind = 0;
    d.string_bytes = 0;
    d.string_esc = false;
    return true;
  }
  d.string_esc = byte == kEsc;
  ++d.string_bytes;
  return true;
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
  if (byte == 3) return 0;       // Ctrl-C is the Ctrl-Break keystroke
  if (byte == 0) return 0x0300;  // Ctrl-2
  if (byte == 10) return 13;     // LF is Enter
  if (byte == 0x7F) return 8;    // DEL is Backspace
  return byte;
}

int word_of_alt(int byte) {
  static const char kRows[] = "QWERTYUIOP";  // 0x10..0x19
  static const char kRow2[] = "ASDFGHJKL";   // 0x1E..0x26
  static const char kRow3[] = "ZXCVBNM";     // 0x2C..0x32
  int c = byte & 0xFF;
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  for (int i = 0; kRows[i]; ++i)
    if (kRows[i] == c) return (0x10 + i) << 8;
  for (int i = 0; kRow2[i]; ++i)
    if (kRow2[i] == c) return (0x1E + i) << 8;
  for (int i = 0; kRow3[i]; ++i)
    if (kRow3[i] == c) return (0x2C + i) << 8;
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
    if (d.string_kind != 0 && is_byte) {
      if (continue_string(d, input, now)) return;
      // An Esc cut the string off: it is held again, and the byte follows it.
      d.held_at = now;
      if (continue_escape(d, input, now)) return;
    } else if (d.mouse_left > 0 && is_byte) {
      if (--d.mouse_left == 0) d.held_count = 0;
      d.held_at = now;
      return;
    } else if (d.held[0] == kEsc) {
      if (is_byte && continue_escape(d, input, now)) return;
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
  const int64_t deadline = decoder_deadline(d);
  if (deadline >= 0 && now >= deadline) release_held(d);
}

int64_t decoder_deadline(const KeyDecoder& d) {
  if (d.held_count == 0) return -1;
  const bool string_begun = d.string_kind != 0 && (d.string_bytes > 0 || d.string_esc);
  return d.held_at + (string_begun ? kStringPauseMicros : d.delay_micros);
}

void decoder_reset(KeyDecoder& d) {
  d.held_count = d.held_need = 0;
  d.string_kind = 0;
  d.string_bytes = 0;
  d.string_esc = false;
  d.mouse_left = 0;
  d.sequence.clear();
  d.words.clear();
}
