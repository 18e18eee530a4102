// The colour filter for text from a pipe: colour sequences out, every other byte kept.
#include "loader/sgr_filter.h"

#include <cstring>

namespace {
constexpr unsigned char kEsc = 0x1B;
// Longer runs of parameters than this are not taken for a colour sequence.
constexpr size_t kMaxSequence = 64;

bool is_param(unsigned char c) { return (c >= '0' && c <= '9') || c == ';'; }

enum class Seq { kNone, kColour, kOpen };

// What the bytes at p (n of them, p[0] is ESC) begin with; len is the colour sequence's length.
Seq sequence_at(const unsigned char* p, size_t n, size_t& len) {
  if (n < 2) return Seq::kOpen;
  if (p[1] != '[') return Seq::kNone;
  bool only_digits = true;
  for (size_t i = 2; i < n && i < kMaxSequence; ++i) {
    const unsigned char c = p[i];
    if (c == 'm' || (c == 'K' && only_digits)) {
      len = i + 1;
      return Seq::kColour;
    }
    if (!is_param(c)) return Seq::kNone;
    if (c == ';') only_digits = false;
  }
  return n < kMaxSequence ? Seq::kOpen : Seq::kNone;
}
}  // namespace

size_t strip_sgr(unsigned char* buf, size_t n, bool at_end, size_t& tail) {
  tail = 0;
  size_t w = 0, r = 0;
  while (r < n) {
    const void* hit = std::memchr(buf + r, kEsc, n - r);
    const size_t esc = hit ? static_cast<size_t>(static_cast<const unsigned char*>(hit) - buf) : n;
    if (w != r) std::memmove(buf + w, buf + r, esc - r);
    w += esc - r;
    r = esc;
    if (r == n) break;
    size_t len = 0;
    const Seq s = sequence_at(buf + r, n - r, len);
    if (s == Seq::kColour) {
      r += len;
    } else if (s == Seq::kOpen && !at_end) {
      tail = n - r;
      std::memmove(buf + w, buf + r, tail);
      return w;
    } else {
      buf[w++] = buf[r++];
    }
  }
  return w;
}
