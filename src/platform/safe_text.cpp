// Control characters of outside text shown as "?".
#include "platform/safe_text.h"

namespace {
// Copies text from left to right, deciding at each position between an ASCII byte, a whole UTF-8
// character and a stray high byte. The UTF-8 check runs before the control check, which reads a
// second byte and relies on it being there.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 character at s[i] (2 to 4 bytes), or 0 when none starts there.
size_t utf8_length(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  // The smallest value this length may encode; E0 80 AF gives 0x2F, below 0x800, and is refused as
  // overlong.
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (!continuation(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool c1_control(std::string_view s, size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}
}  // namespace

std::string safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out.push_back('?');
      ++i;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (size_t n = utf8_length(text, i); n > 0) {
      if (n == 2 && c1_control(text, i))
        out.push_back('?');
      else
        out.append(text.substr(i, n));
      i += n;
    } else {
      // Only one byte is consumed, so the next may still start a valid character.
      out.push_back(c <= 0x9F ? '?' : static_cast<char>(c));
      ++i;
    }
  }
  return out;
}
