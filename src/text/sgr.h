// Colour sequences kept in a text (ESC "[" parameters "m"): where one is, the colours and
// attributes it sets, the text without them. They take no columns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

constexpr unsigned char kEscape = 0x1B;
// A run of parameters longer than this is not taken for a colour sequence.
constexpr int kMaxSgrBytes = 96;

// A colour of a sequence: kDefaultColour, a palette index 0-255 (0-15 the terminal's
// colours in its own order: black, red, green, yellow, blue, magenta, cyan, white, then the
// bright ones), or kDirectColour | 0xRRGGBB.
constexpr int32_t kDefaultColour = -1;
constexpr int32_t kDirectColour = 0x1000000;

struct Sgr {
  int32_t fg = kDefaultColour, bg = kDefaultColour;
  bool bold = false, underline = false, reverse = false, blink = false;
  bool is_default() const { return *this == Sgr{}; }
  bool operator==(const Sgr&) const = default;
};

// What the bytes next(0), next(1), ... (ints, -1 past the end; next(0) is ESC) begin with: a
// colour sequence (its length), an erase in line ESC "[" digits "K" (minus its length), or
// neither (0).
template <class Next>
int escape_length(Next next) {
  if (next(0) != kEscape || next(1) != '[') return 0;
  bool only_digits = true;
  for (int i = 2; i < kMaxSgrBytes; ++i) {
    const int c = next(i);
    if (c == 'm') return i + 1;
    if (c == 'K' && only_digits) return -(i + 1);
    if (c == ';')
      only_digits = false;
    else if (c < '0' || c > '9')
      return 0;
  }
  return 0;
}

// The length of the colour sequence at s[i], 0 when none begins there.
inline size_t sgr_length(std::string_view s, size_t i) {
  if (i >= s.size() || static_cast<unsigned char>(s[i]) != kEscape) return 0;
  const int n = escape_length([&](int k) {
    const size_t j = i + static_cast<size_t>(k);
    return j < s.size() ? static_cast<int>(static_cast<unsigned char>(s[j])) : -1;
  });
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// Applies the whole sequence seq (ESC "[" ... "m") to state. Parameters it does not know are
// passed over; a 256-colour or direct colour with a value missing or out of range sets nothing.
void sgr_apply(Sgr& state, std::string_view seq);
// One sequence that sets state from the defaults ("" for the defaults).
std::string sgr_encode(const Sgr& state);
// s without its colour sequences.
std::string without_sgr(std::string_view s);
// True when s holds a byte that may begin a colour sequence.
inline bool may_hold_sgr(std::string_view s) {
  return s.find(static_cast<char>(kEscape)) != std::string_view::npos;
}

}  // namespace text
