// UTF-8 characters in text: which bytes make one character, its code point, how many columns
// it takes and whether it is a letter. Every other byte is one code page 437 glyph of one column.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// For each lead byte: the length of its character and the range its second byte must fall in
// (which rules out overlong forms, surrogates, code points above U+10FFFF and the C1 control
// characters U+0080-U+009F, which a terminal would take as controls). Length 0: no lead.
struct LeadRule {
  uint8_t length, low, high;
};
extern const LeadRule kLeadRules[256];

// The length (2-4) of the valid multi-byte character whose bytes next(0), next(1), ... give
// (each an int, -1 past the end), or 0 when they do not begin one. next(0) is the lead byte.
template <class Next>
int sequence_length(Next next) {
  const int lead = next(0);
  if (lead < 0x80) return 0;
  const LeadRule r = kLeadRules[lead];
  if (r.length == 0) return 0;
  const int b1 = next(1);
  if (b1 < r.low || b1 > r.high) return 0;
  for (int k = 2; k < r.length; ++k) {
    const int b = next(k);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return r.length;
}

// The length of the valid multi-byte character at s[i] (2-4), or 0.
inline int sequence_length_at(std::string_view s, size_t i) {
  return sequence_length([&](int k) {
    const size_t j = i + static_cast<size_t>(k);
    return j < s.size() ? static_cast<int>(static_cast<unsigned char>(s[j])) : -1;
  });
}

// The code point of a valid sequence of len bytes.
inline char32_t decode(const unsigned char* s, int len) {
  char32_t cp = s[0] & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k)
    cp = (cp << 6) | (s[k] & 0x3F);
  return cp;
}
// The UTF-8 bytes of a code point.
void append_utf8(std::string& out, char32_t cp);

// Columns a character outside ASCII takes: 2 for East Asian wide and emoji, 0 for combining
// marks (spacing marks excepted), conjoining Hangul vowels and finals and other characters of
// no width, else 1. utf8proc's table, put the C library's way where the two differ on a class
// of characters the C library knows.
int char_width(char32_t cp);
// The same for each code point below U+10000, as a table (for loops over whole files).
const uint8_t* bmp_widths();
// A character of no width that is drawn over the character before it (a combining mark, or a
// Hangul vowel or final jamo, which joins the syllable before it).
bool is_mark(char32_t cp);
// A letter, a digit or a mark of one (Unicode categories L*, N*, M*).
bool is_word_char(char32_t cp);
// A letter or a digit (Unicode categories L*, N*).
bool is_letter_or_digit(char32_t cp);

// One character of a text: a valid multi-byte character (when UTF-8 is read), or one byte.
struct Char {
  char32_t cp;     // the code point; for a single byte, the byte itself
  int len;         // bytes
  int width;       // columns: 0, 1 or 2 (a single byte always 1)
  bool multibyte;  // a UTF-8 character (otherwise a byte shown as its code page 437 glyph)
  bool sgr = false;  // a colour sequence (len bytes, no columns, not a character)
};
Char char_at(std::string_view s, size_t i, bool utf8);

// The characters of s (multi-byte characters counted as one, colour sequences not at all).
size_t char_count(std::string_view s, bool utf8);
// The columns of s as plain text (every byte below 0x80 one column).
size_t columns(std::string_view s, bool utf8);
// The longest start of s that takes at most cols columns (no character cut).
std::string_view prefix_columns(std::string_view s, size_t cols, bool utf8);
// The longest end of s that takes at most cols columns (no character cut).
std::string_view suffix_columns(std::string_view s, size_t cols, bool utf8);
// Where each character of s begins, counting a character of no width as part of the one
// before it (those at the very start, of the first), and so a colour sequence: the units that
// marks and search hits
// count. Each byte is a unit of its own when UTF-8 is not read.
std::vector<size_t> cluster_starts(std::string_view s, bool utf8);
// True when every byte of s is a character of its own (no byte of 0x80 or above, or UTF-8 not
// read) and no colour sequence: character indexes are then byte offsets, with no need of
// cluster_starts.
bool bytes_are_chars(std::string_view s, bool utf8);
// The unit of cluster_starts that holds byte i.
size_t cluster_index(const std::vector<size_t>& starts, size_t i);

// The byte offset of character n of s (s.size() when s has fewer).
size_t offset_of_char(std::string_view s, size_t n, bool utf8);

}  // namespace text
