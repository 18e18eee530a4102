// The UTF-8 validator's table, and widths and categories from utf8proc.
#include "text/utf8.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "text/sgr.h"

namespace text {

namespace {
// Each entry set here holds a sequence's length and the lowest and highest second byte allowed
// after that lead byte. Entries left zero are 00-7F, 80-C1 and F5-FF: none of them can begin a
// valid multi-byte sequence.
constexpr std::array<LeadRule, 256> make_rules() {
  std::array<LeadRule, 256> r{};
  r[0xC2] = {2, 0xA0, 0xBF};  // U+00A0 up: U+0080-U+009F are C1 controls
  for (int b = 0xC3; b <= 0xDF; ++b)
    r[b] = {2, 0x80, 0xBF};
  r[0xE0] = {3, 0xA0, 0xBF};  // no overlong form
  for (int b = 0xE1; b <= 0xEC; ++b)
    r[b] = {3, 0x80, 0xBF};
  r[0xED] = {3, 0x80, 0x9F};  // no surrogate
  r[0xEE] = r[0xEF] = {3, 0x80, 0xBF};
  r[0xF0] = {4, 0x90, 0xBF};  // no overlong form
  r[0xF1] = r[0xF2] = r[0xF3] = {4, 0x80, 0xBF};
  r[0xF4] = {4, 0x80, 0x8F};  // at most U+10FFFF
  return r;
}
constexpr std::array<LeadRule, 256> kRules = make_rules();
}  // namespace

// The macros spell out the 256 entries, four blocks of 64, because a plain array can't be
// initialised from a std::array. Since kRules is constexpr the values are constants, ready before
// any code runs.
const LeadRule kLeadRules[256] = {
#define R(i) kRules[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) \
  R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};

// The branches pick the shortest form: U+20AC takes the third and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {
// Hangul vowel and final consonant jamo (U+1160-U+11FF, U+D7B0-U+D7FB): the C library's table,
// and with it ncurses and the terminal, gives them no width, so that a syllable written as jamo
// composes into the cell of its first jamo.
bool is_conjoining_jamo(char32_t cp) {
  return (cp >= 0x1160 && cp <= 0x11FF) || (cp >= 0xD7B0 && cp <= 0xD7C6) ||
         (cp >= 0xD7CB && cp <= 0xD7FB);
}

// Signs that stand before the digits they span (Arabic number signs and their kin): shown, one
// column, where utf8proc gives none.
bool is_prepended_mark(char32_t cp) {
  return (cp >= 0x0600 && cp <= 0x0605) || cp == 0x06DD || cp == 0x070F || cp == 0x0890 ||
         cp == 0x0891 || cp == 0x08E2 || cp == 0x110BD || cp == 0x110CD;
}

// utf8proc's widths, with the few classes where the C library's table (which the terminal and
// ncurses follow) says otherwise put its way: spacing marks (Mc) take a column, as every
// terminal gives them one (the Hangul tone marks and the Vietnamese reading marks two);
// conjoining jamo take none; the circled numbers on black squares and the Yijing hexagrams are
// wide.
int width_from_library(char32_t cp) {
  if (is_conjoining_jamo(cp)) return 0;
  const auto code = static_cast<utf8proc_int32_t>(cp);
  if ((cp >= 0x3248 && cp <= 0x324F) || (cp >= 0x4DC0 && cp <= 0x4DFF) || cp == 0x302E ||
      cp == 0x302F || cp == 0x16FF0 || cp == 0x16FF1)
    return 2;
  if (utf8proc_category(code) == UTF8PROC_CATEGORY_MC || is_prepended_mark(cp)) return 1;
  const int w = utf8proc_charwidth(code);
  return w < 0 ? 0 : (w > 2 ? 2 : w);
}

// The widths of the Basic Multilingual Plane, asked of the library once: the loader asks for
// every character of a file.
struct BmpWidths {
  uint8_t w[0x10000];
  BmpWidths() {
    for (char32_t cp = 0; cp < 0x10000; ++cp)
      w[cp] = static_cast<uint8_t>(width_from_library(cp));
  }
};
}  // namespace

// The table is filled on the first call, once even when threads race for it, and the pointer stays
// good until the program ends. An index must be below 0x10000.
const uint8_t* bmp_widths() {
  static const BmpWidths bmp;
  return bmp.w;
}

int char_width(char32_t cp) { return cp < 0x10000 ? bmp_widths()[cp] : width_from_library(cp); }

bool is_mark(char32_t cp) {
  const utf8proc_category_t c = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return (c == UTF8PROC_CATEGORY_MN || c == UTF8PROC_CATEGORY_ME || is_conjoining_jamo(cp)) &&
         char_width(cp) == 0;
}

// Marks count, so a letter followed by a combining accent stays within one word.
bool is_word_char(char32_t cp) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME: return true;
    default: return false;
  }
}

bool is_letter_or_digit(char32_t cp) {
  const utf8proc_category_t c = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return is_word_char(cp) && c != UTF8PROC_CATEGORY_MN && c != UTF8PROC_CATEGORY_MC &&
         c != UTF8PROC_CATEGORY_ME;
}

Char char_at(std::string_view s, size_t i, bool utf8) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  if (b == kEscape) {
    if (const size_t n = sgr_length(s, i)) return Char{b, static_cast<int>(n), 0, false, true};
  }
  if (b < 0x80 || !utf8) return Char{b, 1, 1, false};
  const int len = sequence_length_at(s, i);
  if (len == 0) return Char{b, 1, 1, false};
  const char32_t cp = decode(reinterpret_cast<const unsigned char*>(s.data() + i), len);
  return Char{cp, len, char_width(cp), true};
}

size_t char_count(std::string_view s, bool utf8) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    const Char c = char_at(s, i, utf8);
    n += c.sgr ? 0 : 1;
    i += static_cast<size_t>(c.len);
  }
  return n;
}

size_t columns(std::string_view s, bool utf8) {
  size_t cols = 0;
  for (size_t i = 0; i < s.size();) {
    const Char c = char_at(s, i, utf8);
    cols += static_cast<size_t>(c.width);
    i += static_cast<size_t>(c.len);
  }
  return cols;
}

std::string_view prefix_columns(std::string_view s, size_t cols, bool utf8) {
  size_t used = 0, i = 0;
  while (i < s.size()) {
    const Char c = char_at(s, i, utf8);
    // A wide character that would cross the limit is left out whole: two of them in 3 columns give
    // one. Marks of width 0 after the last character that fits are still taken.
    if (used + static_cast<size_t>(c.width) > cols) break;
    used += static_cast<size_t>(c.width);
    i += static_cast<size_t>(c.len);
  }
  return s.substr(0, i);
}

std::string_view suffix_columns(std::string_view s, size_t cols, bool utf8) {
  const size_t total = columns(s, utf8);
  size_t drop = 0, i = 0;
  // The result may be narrower than cols: two wide characters and "a" cut to 2 columns leave just
  // "a".
  while (i < s.size() && total - drop > cols) {
    const Char c = char_at(s, i, utf8);
    drop += static_cast<size_t>(c.width);
    i += static_cast<size_t>(c.len);
  }
  // Marks left at the start belonged to the character dropped.
  while (i < s.size()) {
    const Char c = char_at(s, i, utf8);
    if (c.width != 0) break;
    i += static_cast<size_t>(c.len);
  }
  return s.substr(i);
}

std::vector<size_t> cluster_starts(std::string_view s, bool utf8) {
  std::vector<size_t> starts;
  bool base_seen = false;
  for (size_t i = 0; i < s.size();) {
    const Char c = char_at(s, i, utf8);
    // Marks ahead of the first base join its cluster: a two-byte mark, "a", the same mark and "b"
    // give starts 0 and 5.
    if (starts.empty() || (c.width > 0 && base_seen)) starts.push_back(i);
    if (c.width > 0) base_seen = true;
    i += static_cast<size_t>(c.len);
  }
  return starts;
}

bool bytes_are_chars(std::string_view s, bool utf8) {
  if (may_hold_sgr(s)) return false;
  if (!utf8) return true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

// starts must ascend. With starts 0 and 5, byte 3 gives 0 and byte 5 gives 1.
size_t cluster_index(const std::vector<size_t>& starts, size_t i) {
  const auto it = std::upper_bound(starts.begin(), starts.end(), i);
  return it == starts.begin() ? 0 : static_cast<size_t>(it - starts.begin()) - 1;
}

size_t offset_of_char(std::string_view s, size_t n, bool utf8) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size();) {
    const Char c = char_at(s, i, utf8);
    k += c.sgr ? 0 : 1;
    i += static_cast<size_t>(c.len);
  }
  return i;
}

}  // namespace text
