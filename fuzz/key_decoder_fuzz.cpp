// Fuzz target: the key decoder. The first byte chooses UTF-8 reading (bit 0); then each pair of
// bytes (a, b) is one event: a & 3 = 0 feeds the byte b, 1 feeds the decoded key b % 32 (some of
// them no key at all), 2 lets b x 200 microseconds pass and ticks, 3 feeds b after (a >> 2)
// milliseconds. Every word must be one of the keyboard words the terminal can give, and every
// word's KeyCode one the program knows; what is held must be given up by its deadline. The same
// bytes, read as an escape sequence sent whole, must give at most one key and no Alt key.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "screen/console.h"

namespace {

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The keyboard words of the terminal's keys: a character 1-255 alone (not Ctrl-C, LF or DEL,
// which become Ctrl-Break, Enter and Backspace); Ctrl-Break 0; Ctrl-2 0x0300; the function,
// cursor and editing keys and Back-Tab; Alt with a letter; and a typed character outside
// ASCII (kTypedCharWord plus its code point, never a surrogate).
bool is_typed_char(int w) {
  const int cp = w - kTypedCharWord;
  return in_range(cp, 0x80, 0x10FFFF) && !in_range(cp, 0xD800, 0xDFFF);
}

bool is_documented_word(int w) {
  if (w == 0 || w == 0x0300 || is_typed_char(w)) return true;
  const int ch = w & 0xFF, scan = w >> 8;
  if (scan == 0) return ch != 3 && ch != 10 && ch != 0x7F && ch != 0;
  if (ch != 0 || w < 0 || w > 0xFFFF) return false;
  return in_range(scan, 0x3B, 0x44) || scan == 0x85 || scan == 0x86 || scan == 0x47 ||
         scan == 0x48 || scan == 0x49 || scan == 0x4B || scan == 0x4D || scan == 0x4F ||
         in_range(scan, 0x50, 0x53) || scan == 0x0F || in_range(scan, 0x10, 0x19) ||
         in_range(scan, 0x1E, 0x26) || in_range(scan, 0x2C, 0x32);
}

void take_words(KeyDecoder& d) {
  while (!d.words.empty()) {
    const int w = d.words.front();
    d.words.pop_front();
    FUZZ_CHECK(is_documented_word(w), std::to_string(w));
    const KeyCode k = map_bios_key(w);
    FUZZ_CHECK(k == Key::Break || in_range(k, 0, 0xFF) || (is_typed_char(w) && k == w),
               std::to_string(w));
  }
}

void check_held(const KeyDecoder& d) {
  FUZZ_CHECK(in_range(d.held_count, 0, 4), "held_count");
  FUZZ_CHECK((decoder_deadline(d) < 0) == (d.held_count == 0), "deadline");
  // An escape sequence is held only after an Esc, and never grows past its bound.
  FUZZ_CHECK(d.sequence.empty() || (d.held_count == 1 && d.held[0] == 0x1B), d.sequence);
  FUZZ_CHECK(d.sequence.size() <= kMaxSequence + 1, d.sequence);
}

// Esc, '[' or 'O' and bytes up to a final byte, all at once: the whole sequence gives at most
// one word, and never Esc or an Alt key (the letters of a sequence are no Alt keys).
void check_sequence(const uint8_t* data, size_t size) {
  if (size < 3) return;
  KeyDecoder d;
  decoder_feed(d, 0x1B, 0);
  const bool ss3 = data[0] & 1;
  decoder_feed(d, ss3 ? 'O' : '[', 0);
  // The bytes a sequence is made of: parameters (and for CSI intermediates), then a final byte.
  const int lowest = ss3 ? 0x30 : 0x20;
  size_t i = 1;
  for (; i < size && i <= 2 * kMaxSequence; ++i) {
    const int b = lowest + data[i] % (0x7F - lowest);
    decoder_feed(d, b, 0);
    if (d.held_count == 0) break;
  }
  if (d.held_count != 0) return;
  FUZZ_CHECK(d.words.size() <= 1, std::string(reinterpret_cast<const char*>(data), i));
  for (int w : d.words) {
    const int scan = w >> 8;
    FUZZ_CHECK(w != 0x1B && !in_range(scan, 0x10, 0x32), std::to_string(w));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  check_sequence(data, size);
  KeyDecoder d;
  d.utf8 = data[0] & 1;
  int64_t now = 0;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint8_t a = data[i], b = data[i + 1];
    switch (a & 3) {
      case 0: decoder_feed(d, b, now); break;
      case 1: decoder_feed(d, kTermKeyBase + b % 32, now); break;
      case 2:
        now += int64_t{b} * 200;
        decoder_tick(d, now);
        break;
      default:
        now += int64_t{a >> 2} * 1000;
        decoder_feed(d, b, now);
        break;
    }
    check_held(d);
    if (d.held_count > 0) FUZZ_CHECK(decoder_deadline(d) > now, "a held byte past its deadline");
    take_words(d);
  }
  const int64_t deadline = decoder_deadline(d);
  if (deadline >= 0) {
    decoder_tick(d, deadline);
    FUZZ_CHECK(d.held_count == 0, "still held after the deadline");
  }
  take_words(d);
  return 0;
}
