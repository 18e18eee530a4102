// Classifies a block of UTF-8 text into the bitmaps of utf8_map.h, 64 bytes at a time
// (AVX2 where the processor has it, else SSE2, else byte by byte).
#include "loader/utf8_map.h"

#include <array>
#include <bit>

#include "loader/internal.h"
#include "platform/cpus.h"
#include "text/utf8.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace loader {

namespace {

// Tests the width and lead tables against what the bitmap code takes for granted. The loops only
// clear flags, so a flag still set at the end held for every byte tested. When narrow_leads_known
// is cleared, take_utf8_blocks hands the text to take_utf8_pieces and take_chunks takes nothing.
Utf8Facts check_facts() {
  const uint8_t* bmp = text::bmp_widths();
  Utf8Facts f;
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const text::LeadRule r = text::kLeadRules[b];
    const bool narrow = b == 0xC2 || b == 0xE0 || b == 0xED || b == 0xF0 || b == 0xF4;
    const bool expected_length = r.length == (b < 0xC2   ? 0
                                              : b < 0xE0 ? 2
                                              : b < 0xF0 ? 3
                                              : b < 0xF5 ? 4
                                                         : 0);
    // finish compares the second byte with kLeadRules for the narrow leads alone. Any other lead
    // with a range other than 80-BF would let wrong pairs through, so it clears the flag.
    if (!expected_length || (r.length > 0 && !narrow && (r.low != 0x80 || r.high != 0xBF)))
      f.narrow_leads_known = false;
  }
  // CC, CD and D2 up are left out because marks2 has their widths looked up anyway. One width
  // other than 1 among the rest clears two_byte_plain, and finish then marks every lead for
  // lookup.
  for (unsigned b = 0xC2; b < 0xD2; ++b) {
    if (b == 0xCC || b == 0xCD) continue;
    // The index is the code point: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    for (unsigned t = text::kLeadRules[b].low; t <= text::kLeadRules[b].high; ++t)
      if (bmp[(b & 0x1F) << 6 | (t & 0x3F)] != 1) f.two_byte_plain = false;
  }
  return f;
}

// The comparisons of 64 bytes, one bit a byte; the ge_ ones are of bytes 0x80 and up only.
struct Raw {
  uint64_t high, cont, special, narrow;
  uint64_t ge_c2, ge_e0, ge_f0, ge_f5;
  uint64_t marks2;  // bytes CC-CD and D2 and up: leads of two bytes whose widths are looked up
};

// The leads of the last word, whose continuation bytes may be in the next one.
struct Carry {
  // Whole lead masks are kept, but finish shifts out all except the top one, two and three bits,
  // the leads near enough to the end to reach the next word.
  uint64_t two = 0, three = 0, four = 0;  // leads of at least 2, 3, 4 bytes
};

// Turns the comparisons of one word into its MapWord. Words must come in text order with the same
// Carry, since a character may begin in one and end in the next.
[[gnu::always_inline]] inline void finish(const Raw& r, const unsigned char* s, bool two_byte_plain,
                                          Carry& c, MapWord& w) {
  const uint64_t from_c2 = r.ge_c2 & ~r.ge_f5, from_e0 = r.ge_e0 & ~r.ge_f5,
                 from_f0 = r.ge_f0 & ~r.ge_f5;
  // Places where a continuation byte has to be. For E2 94 80 with E2 at bit 62, the shift by 1
  // sets bit 63, the shift by 2 falls off the word, and three >> 62 sets bit 0 of the next.
  const uint64_t expected =
      from_c2 << 1 | from_e0 << 2 | from_f0 << 3 | c.two >> 63 | c.three >> 62 | c.four >> 61;
  // A character cut short is marked at the byte where its continuation is missing, not at its
  // lead: C3 41 sets the bit of 41. Stray continuation bytes, C0, C1 and F5 up are marked at
  // themselves.
  uint64_t bad = (r.cont ^ expected) | (r.high & ~r.cont & ~r.ge_c2) | r.ge_f5;
  // E0 80 80 has its continuation bytes in the right places and is still no character, so the
  // second byte is compared too. With a lead at bit 63 this reads s[64], so one byte past the last
  // word must be readable.
  for (uint64_t m = r.narrow; m; m &= m - 1) {
    const int j = std::countr_zero(m);
    const text::LeadRule rule = text::kLeadRules[s[j]];
    if (s[j + 1] < rule.low || s[j + 1] > rule.high) bad |= uint64_t{1} << j;
  }
  // Replaced only after expected has used the leads of the word before.
  c = {from_c2, from_e0, from_f0};
  w.special = r.special & ~r.high;
  w.cont = r.cont;
  w.bad = bad;
  // marks2 may hold ASCII bits from the signed comparisons and runs up to FF, so both ends are
  // masked off here.
  w.look = two_byte_plain ? (r.marks2 & r.high & ~r.ge_f5) : from_c2;
}

// A word with no byte of bit 7: only the characters of the last word may end early in it.
inline void finish_ascii(uint64_t special, Carry& c, MapWord& w) {
  // Any continuation still owed is an error, as this word has none. E2 in the last byte of the
  // word before sets bits 0 and 1 of bad.
  w = {special, 0, 0, c.two >> 63 | c.three >> 62 | c.four >> 61};
  c = {};
}

#if defined(__x86_64__)
[[gnu::always_inline]] inline uint64_t bits16(__m128i m, int at) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))) << at;
}
[[gnu::always_inline]] inline __m128i set16(int b) { return _mm_set1_epi8(static_cast<char>(b)); }

// Each word gets the control and high-bit tests first, and the other comparisons only if it has a
// byte of 0x80 or above.
void map_sse2(const unsigned char* s, size_t words, bool expand_tabs, bool two_byte_plain,
              MapWord* map) {
  Carry c;
  for (size_t k = 0; k < words; ++k, s += 64) {
    Raw r{};
    __m128i v[4];
    for (int g = 0; g < 4; ++g) {
      v[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * g));
      // As signed bytes, 0x80-0xFF are below 0x20 too (high clears them).
      __m128i sp =
          _mm_or_si128(_mm_cmpgt_epi8(set16(0x20), v[g]), _mm_cmpeq_epi8(v[g], set16(0x7F)));
      // andnot inverts its first operand, so this removes the tabs; a tab then counts as an
      // ordinary character of one column.
      if (!expand_tabs) sp = _mm_andnot_si128(_mm_cmpeq_epi8(v[g], set16(kTab)), sp);
      r.special |= bits16(sp, 16 * g);
      r.high |= bits16(v[g], 16 * g);
    }
    if (r.high == 0) {
      finish_ascii(r.special, c, map[k]);
      continue;
    }
    for (int g = 0; g < 4; ++g) {
      const __m128i x = v[g];
      const int at = 16 * g;
      // As signed bytes 0x80-0xFF are below ASCII and in order among themselves.
      const auto ge = [&](int b) { return bits16(_mm_cmpgt_epi8(x, set16(b - 1)), at); };
      const auto is = [&](int b) { return _mm_cmpeq_epi8(x, set16(b)); };
      r.cont |= bits16(_mm_cmplt_epi8(x, set16(0xC0)), at);
      r.ge_c2 |= ge(0xC2);
      r.ge_e0 |= ge(0xE0);
      r.ge_f0 |= ge(0xF0);
      r.ge_f5 |= ge(0xF5);
      const __m128i cc_cd =
          _mm_and_si128(_mm_cmpgt_epi8(x, set16(0xCB)), _mm_cmplt_epi8(x, set16(0xCE)));
      r.marks2 |= bits16(_mm_or_si128(cc_cd, _mm_cmpgt_epi8(x, set16(0xD1))), at);
      r.narrow |= bits16(_mm_or_si128(_mm_or_si128(is(0xC2), is(0xE0)),
                                      _mm_or_si128(is(0xED), _mm_or_si128(is(0xF0), is(0xF4)))),
                         at);
    }
    const uint64_t h = r.high;
    // ASCII passes the signed comparisons as well: 0x41 is 65, above 0xF4 as -12. Unmasked, its
    // ge_f5 bit would make finish call it bad.
    r.ge_c2 &= h, r.ge_e0 &= h, r.ge_f0 &= h, r.ge_f5 &= h;
    finish(r, s, two_byte_plain, c, map[k]);
  }
}

[[gnu::always_inline]] inline uint64_t bits32(__m256i m, int at) __attribute__((target("avx2")));
inline uint64_t bits32(__m256i m, int at) {
  // The mask fills all 32 bits of an int. Without the unsigned cast a set bit 31 would spread over
  // the upper half when widened.
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(m))) << at;
}
[[gnu::always_inline]] inline __m256i set32(int b) __attribute__((target("avx2")));
inline __m256i set32(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }

// Must run only on a processor with AVX2, which map_utf8 asks about before calling. The steps and
// results are those of map_sse2.
__attribute__((target("avx2,popcnt"))) void map_avx2(const unsigned char* s, size_t words,
                                                     bool expand_tabs, bool two_byte_plain,
                                                     MapWord* map) {
  // As signed bytes 0x80-0xFF are below ASCII and in order among themselves: x > b - 1 is
  // x >= b for them.
  const __m256i below_blank = set32(0x20), del = set32(0x7F), tab = set32(kTab);
  const __m256i c0 = set32(0xC0), c1 = set32(0xC1), df = set32(0xDF), ef = set32(0xEF),
                f4 = set32(0xF4), cb = set32(0xCB), ce = set32(0xCE), d1 = set32(0xD1);
  const __m256i c2 = set32(0xC2), e0 = set32(0xE0), ed = set32(0xED), f0 = set32(0xF0);
  Carry c;
  for (size_t k = 0; k < words; ++k, s += 64) {
    Raw r{};
    __m256i v[2];
    for (int g = 0; g < 2; ++g) {
      v[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * g));
      __m256i sp =
          _mm256_or_si256(_mm256_cmpgt_epi8(below_blank, v[g]), _mm256_cmpeq_epi8(v[g], del));
      if (!expand_tabs) sp = _mm256_andnot_si256(_mm256_cmpeq_epi8(v[g], tab), sp);
      r.special |= bits32(sp, 32 * g);
      r.high |= bits32(v[g], 32 * g);
    }
    if (r.high == 0) {
      finish_ascii(r.special, c, map[k]);
      continue;
    }
    for (int g = 0; g < 2; ++g) {
      const __m256i x = v[g];
      const int at = 32 * g;
      r.cont |= bits32(_mm256_cmpgt_epi8(c0, x), at);
      r.ge_c2 |= bits32(_mm256_cmpgt_epi8(x, c1), at);
      r.ge_e0 |= bits32(_mm256_cmpgt_epi8(x, df), at);
      r.ge_f0 |= bits32(_mm256_cmpgt_epi8(x, ef), at);
      const __m256i cc_cd = _mm256_and_si256(_mm256_cmpgt_epi8(x, cb), _mm256_cmpgt_epi8(ce, x));
      r.marks2 |= bits32(_mm256_or_si256(cc_cd, _mm256_cmpgt_epi8(x, d1)), at);
      const __m256i narrow =
          _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, c2), _mm256_cmpeq_epi8(x, e0)),
                          _mm256_cmpeq_epi8(x, ed));
      r.narrow |= bits32(narrow, at);
    }
    // Bytes F0 and up are rare in text: the leads of four bytes and the bytes of no character
    // above them are looked for only where there are some.
    if (r.ge_f0 & r.high) {
      // When this is skipped ge_f5 stays 0, which is right because no byte reaches F0.
      for (int g = 0; g < 2; ++g) {
        const __m256i x = v[g];
        const int at = 32 * g;
        r.ge_f5 |= bits32(_mm256_cmpgt_epi8(x, f4), at);
        r.narrow |= bits32(
            _mm256_or_si256(_mm256_cmpeq_epi8(x, f0), _mm256_cmpeq_epi8(x, set32(0xF4))), at);
      }
    }
    const uint64_t h = r.high;
    r.ge_c2 &= h, r.ge_e0 &= h, r.ge_f0 &= h, r.ge_f5 &= h;
    finish(r, s, two_byte_plain, c, map[k]);
  }
}
#endif

}  // namespace

// Needs no masking by high: ASCII bytes leave the loop body early, so the ge_ and marks2 bits are
// set for bytes from 0x80 up only.
void map_utf8_bytes(const unsigned char* s, size_t words, bool expand_tabs, bool two_byte_plain,
                    MapWord* map) {
  Carry c;
  for (size_t k = 0; k < words; ++k, s += 64) {
    Raw r{};
    for (int i = 0; i < 64; ++i) {
      const unsigned b = s[i];
      const uint64_t bit = uint64_t{1} << i;
      if (b < 0x80) {
        if ((b < 0x20 && (expand_tabs || b != kTab)) || b == kDel) r.special |= bit;
        continue;
      }
      r.high |= bit;
      if (b < 0xC0) r.cont |= bit;
      if (b >= 0xC2) r.ge_c2 |= bit;
      if (b == 0xCC || b == 0xCD || b >= 0xD2) r.marks2 |= bit;
      if (b >= 0xE0) r.ge_e0 |= bit;
      if (b >= 0xF0) r.ge_f0 |= bit;
      if (b >= 0xF5) r.ge_f5 |= bit;
      if (b == 0xC2 || b == 0xE0 || b == 0xED || b == 0xF0 || b == 0xF4) r.narrow |= bit;
    }
    if (r.high == 0)
      finish_ascii(r.special, c, map[k]);
    else
      finish(r, s, two_byte_plain, c, map[k]);
  }
}

// Widths by groups of 64 code points, the ones sharing the first two bytes of a three-byte
// character. E4 B8 gives group 4 << 6 | 0x38 = 0x138, which is U+4E00 to U+4E3F. The table is
// built on the first call and stays valid from then on.
const uint8_t* bmp_group_widths() {
  static const auto groups = [] {
    const uint8_t* bmp = text::bmp_widths();
    std::array<uint8_t, 1024> g{};
    for (unsigned k = 0; k < 1024; ++k) {
      g[k] = bmp[k << 6];
      // Once a group is mixed, later widths differ from the marker and set it again, so it stays
      // mixed.
      for (unsigned cp = k << 6; cp < (k + 1) << 6; ++cp)
        if (bmp[cp] != g[k]) g[k] = kMixedWidths;
    }
    return g;
  }();
  return groups.data();
}

const Utf8Facts& utf8_facts() {
  static const Utf8Facts facts = check_facts();
  return facts;
}

// The carry starts empty, so s must be at the start of a character; continuation bytes before one
// come out as bad. Reads 64 bytes a word and possibly one more.
bool map_utf8(const unsigned char* s, size_t words, bool expand_tabs, bool two_byte_plain,
              MapWord* map) {
#if defined(__x86_64__)
  if (cpu_has_avx2() && !avx2_off)
    map_avx2(s, words, expand_tabs, two_byte_plain, map);
  else
    map_sse2(s, words, expand_tabs, two_byte_plain, map);
#else
  map_utf8_bytes(s, words, expand_tabs, two_byte_plain, map);
#endif
  // Special bits are left out, so ASCII with line ends still gives false, on which
  // take_utf8_blocks leaves its loop.
  uint64_t any = 0;
  for (size_t k = 0; k < words; ++k)
    any |= map[k].cont | map[k].look | map[k].bad;
  return any != 0;
}

}  // namespace loader
