// The literal scan: 16 bytes at a time, the needle's first and last bytes compared at once and
// the rest only where both agree.
#include "search/literal_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
inline bool is_letter(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
inline unsigned char fold(unsigned char c) { return is_letter(c) ? (c | 0x20) : c; }

bool same_at(const unsigned char* s, std::string_view needle, bool caseless) {
  if (!caseless) return std::memcmp(s, needle.data(), needle.size()) == 0;
  for (size_t i = 0; i < needle.size(); ++i)
    if (fold(s[i]) != fold(static_cast<unsigned char>(needle[i]))) return false;
  return true;
}

#if defined(__SSE2__)
// The bytes of v equal to c (either case of a letter when caseless), as a mask of 16 bits.
struct ByteTest {
  __m128i value, bit;
  ByteTest(unsigned char c, bool caseless) {
    const bool both = caseless && is_letter(c);
    value = _mm_set1_epi8(static_cast<char>(both ? (c | 0x20) : c));
    bit = _mm_set1_epi8(both ? 0x20 : 0);
  }
  __m128i eq(__m128i v) const { return _mm_cmpeq_epi8(_mm_or_si128(v, bit), value); }
};
#endif
}  // namespace

size_t find_literal(std::string_view hay, size_t from, std::string_view needle, bool caseless) {
  const size_t n = needle.size();
  if (n == 0) return from <= hay.size() ? from : std::string_view::npos;
  if (from >= hay.size() || hay.size() - from < n) return std::string_view::npos;
  const auto* s = reinterpret_cast<const unsigned char*>(hay.data());
  const size_t last_start = hay.size() - n;  // the last place a match can begin
  size_t i = from;
#if defined(__SSE2__)
  const ByteTest first(static_cast<unsigned char>(needle[0]), caseless);
  const ByteTest last(static_cast<unsigned char>(needle[n - 1]), caseless);
  for (; i + 16 <= last_start + 1; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first.eq(a), last.eq(b))));
    while (mask) {
      const size_t at = i + static_cast<size_t>(std::countr_zero(mask));
      if (same_at(s + at, needle, caseless)) return at;
      mask &= mask - 1;
    }
  }
#endif
  for (; i <= last_start; ++i)
    if (same_at(s + i, needle, caseless)) return i;
  return std::string_view::npos;
}
