// The start of a UTF-8 piece taken 64 bytes at a time: bytes are classified into bitmaps,
// columns are counted from them and widths looked up only for characters that may be wide or
// of no width.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "loader/internal.h"
#include "loader/utf8_map.h"
#include "text/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/cpus.h"
#endif

namespace loader {

#if defined(__SSE2__)
namespace {
constexpr int kCutColumns = kColumnBudget - 1;

// The bytes of a 64-byte chunk before its first control byte, one bit each.
struct Chunk {
  int n = 64;  // bytes before the first control byte
  uint64_t high = 0, cont = 0, bad = 0, from_e0 = 0, from_f0 = 0;
  uint64_t narrow = 0;  // leads whose second byte has a narrower range
  uint64_t look = 0;    // leads of characters whose width is looked up
};

inline uint64_t bits16(__m128i m, int at) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))) << at;
}
inline __m128i bytes_of(int b) { return _mm_set1_epi8(static_cast<char>(b)); }
// Bytes in [lo, hi] for lo and hi both 0x80 or above: as signed bytes 0x80-0xFF are below
// ASCII and in order among themselves.
inline __m128i in_range(__m128i v, int lo, int hi) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, bytes_of(lo - 1)),
                       _mm_cmplt_epi8(v, bytes_of(hi + 1 == 0x100 ? 0 : hi + 1)));
}

// Classifies the 16-byte groups of the chunk up to its first control byte (only the bits
// below n count).
Chunk classify(const unsigned char* s, bool two_byte_plain) {
  Chunk k;
  __m128i v[4];
  uint64_t controls = 0;
  for (int g = 0; g < 4; ++g) {
    v[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * g));
    controls |= bits16(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v[g], bytes_of(0x1F)), v[g]),
                                    _mm_cmpeq_epi8(v[g], bytes_of(0x7F))),
                       16 * g);
  }
  k.n = controls ? std::countr_zero(controls) : 64;
  for (int g = 0; g * 16 < k.n; ++g) {
    const __m128i x = v[g];
    const int at = 16 * g;
    const uint64_t high = bits16(x, at);
    if (high == 0) continue;
    k.high |= high;
    k.cont |= bits16(_mm_cmplt_epi8(x, bytes_of(0xC0)), at);
    k.bad |= bits16(_mm_or_si128(in_range(x, 0xC0, 0xC1), in_range(x, 0xF5, 0xFF)), at);
    const __m128i from_e0 = in_range(x, 0xE0, 0xFF), from_f0 = in_range(x, 0xF0, 0xFF);
    k.from_e0 |= bits16(from_e0, at);
    k.from_f0 |= bits16(from_f0, at);
    const __m128i marks2 = two_byte_plain
                               ? _mm_or_si128(in_range(x, 0xCC, 0xCD), in_range(x, 0xD2, 0xDF))
                               : in_range(x, 0xC2, 0xDF);
    k.look |= bits16(_mm_or_si128(marks2, from_e0), at);
    const auto is = [&](int b) { return _mm_cmpeq_epi8(x, bytes_of(b)); };
    k.narrow |= bits16(_mm_or_si128(_mm_or_si128(is(0xC2), is(0xE0)),
                                    _mm_or_si128(is(0xED), _mm_or_si128(is(0xF0), is(0xF4)))),
                       at);
  }
  return k;
}

#if defined(__x86_64__)
inline uint64_t bits32(__m256i m, int at) __attribute__((target("avx2")));
inline uint64_t bits32(__m256i m, int at) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(m))) << at;
}
inline __m256i bytes32_of(int b) __attribute__((target("avx2")));
inline __m256i bytes32_of(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }
inline __m256i in_range32(__m256i v, int lo, int hi) __attribute__((target("avx2")));
inline __m256i in_range32(__m256i v, int lo, int hi) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(v, bytes32_of(lo - 1)),
                          _mm256_cmpgt_epi8(bytes32_of(hi + 1 == 0x100 ? 0 : hi + 1), v));
}

// The same 32 bytes at a time.
__attribute__((target("avx2"))) Chunk classify_avx2(const unsigned char* s, bool two_byte_plain) {
  Chunk k;
  __m256i v[2];
  uint64_t controls = 0;
  for (int g = 0; g < 2; ++g) {
    v[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * g));
    controls |=
        bits32(_mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(v[g], bytes32_of(0x1F)), v[g]),
                               _mm256_cmpeq_epi8(v[g], bytes32_of(0x7F))),
               32 * g);
  }
  k.n = controls ? std::countr_zero(controls) : 64;
  for (int g = 0; g * 32 < k.n; ++g) {
    const __m256i x = v[g];
    const int at = 32 * g;
    const uint64_t high = bits32(x, at);
    if (high == 0) continue;
    k.high |= high;
    k.cont |= bits32(_mm256_cmpgt_epi8(bytes32_of(0xC0), x), at);
    k.bad |= bits32(_mm256_or_si256(in_range32(x, 0xC0, 0xC1), in_range32(x, 0xF5, 0xFF)), at);
    const __m256i from_e0 = in_range32(x, 0xE0, 0xFF), from_f0 = in_range32(x, 0xF0, 0xFF);
    k.from_e0 |= bits32(from_e0, at);
    k.from_f0 |= bits32(from_f0, at);
    const __m256i marks2 =
        two_byte_plain ? _mm256_or_si256(in_range32(x, 0xCC, 0xCD), in_range32(x, 0xD2, 0xDF))
                       : in_range32(x, 0xC2, 0xDF);
    k.look |= bits32(_mm256_or_si256(marks2, from_e0), at);
    const auto is = [&](int b) __attribute__((target("avx2"))) {
      return _mm256_cmpeq_epi8(x, bytes32_of(b));
    };
    k.narrow |=
        bits32(_mm256_or_si256(_mm256_or_si256(is(0xC2), is(0xE0)),
                               _mm256_or_si256(is(0xED), _mm256_or_si256(is(0xF0), is(0xF4)))),
               at);
  }
  return k;
}
#endif

// Columns of the valid multi-byte character at q.
inline int width_at(const unsigned char* q, const uint8_t* bmp) {
  const unsigned b0 = q[0], b1 = q[1] & 0x3F;
  if (b0 >= 0xF0) return text::char_width(text::decode(q, 4));
  return bmp[b0 >= 0xE0 ? (b0 & 0x0F) << 12 | b1 << 6 | (q[2] & 0x3F) : (b0 & 0x1F) << 6 | b1];
}

inline bool is_cont(unsigned b) { return (b & 0xC0) == 0x80; }
}  // namespace

int take_chunks(const unsigned char* s, int rest, const uint8_t* bmp, int& cols) {
  const Utf8Facts& facts = utf8_facts();
#if defined(__x86_64__)
  const bool avx2 = cpu_has_avx2() && !avx2_off;
#endif
  cols = 0;
  if (!facts.narrow_leads_known) return 0;
  int i = 0;
  while (i + 64 + 4 <= rest) {
    const unsigned char* q = s + i;
#if defined(__x86_64__)
    const Chunk k =
        avx2 ? classify_avx2(q, facts.two_byte_plain) : classify(q, facts.two_byte_plain);
#else
    const Chunk k = classify(q, facts.two_byte_plain);
#endif
    const int n = k.n;
    const uint64_t in = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    // Every byte before the control byte belongs to a whole valid character.
    if (k.bad & in) return i;
    const uint64_t leads = k.high & ~k.cont & in, from_e0 = k.from_e0 & in,
                   from_f0 = k.from_f0 & in;
    const uint64_t expected = leads << 1 | from_e0 << 2 | from_f0 << 3;
    const uint64_t upto = n >= 63 ? ~uint64_t{0} : (uint64_t{1} << (n + 1)) - 1;
    if ((k.cont ^ expected) & upto) return i;
    for (uint64_t m = k.narrow & in; m; m &= m - 1) {
      const int j = std::countr_zero(m);
      const text::LeadRule r = text::kLeadRules[q[j]];
      if (q[j + 1] < r.low || q[j + 1] > r.high) return i;
    }
    const uint64_t starts = ~k.cont & in;
    int bytes = n;
    if (n == 64) {
      // The last character may go on past the chunk.
      const int j = 63 - std::countl_zero(starts);
      const uint64_t bit = uint64_t{1} << j;
      const int len = from_f0 & bit ? 4 : from_e0 & bit ? 3 : leads & bit ? 2 : 1;
      for (int t = 64; t < j + len; ++t)
        if (!is_cont(q[t])) return i;
      bytes = std::max(64, j + len);
    }
    const uint64_t look = k.look & in;
    int c = std::popcount(starts);
    for (uint64_t m = look; m; m &= m - 1)
      c += width_at(q + std::countr_zero(m), bmp) - 1;
    if (cols + c <= kCutColumns) {
      i += bytes;
      cols += c;
      if (n < 64) return i;  // at a control byte
      continue;
    }
    // The limit is in this chunk. Between the characters whose widths are looked up every
    // character takes one column, so the first that does not fit is found by counting.
    const int room = kCutColumns - cols;
    int adjust = 0;  // columns of the looked-up characters so far less one for each
    for (uint64_t m = look; m; m &= m - 1) {
      const int j = std::countr_zero(m);
      const int before = std::popcount(starts & ((uint64_t{1} << j) - 1));
      if (before > room - adjust) break;  // a character of one column before j does not fit
      const int w = width_at(q + j, bmp);
      if (before + adjust + w > room) {
        cols += before + adjust;
        return i + j;
      }
      adjust += w - 1;
    }
    // The character with room - adjust characters before it is the first that does not fit.
    uint64_t m = starts;
    for (int t = room - adjust; t > 0; --t)
      m &= m - 1;
    cols += room;
    return i + std::countr_zero(m);
  }
  return i;
}
#else
int take_chunks(const unsigned char*, int, const uint8_t*, int& cols) {
  cols = 0;
  return 0;
}
#endif

}  // namespace loader
