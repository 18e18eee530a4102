// The literal scan: 16 bytes at a time, the needle's first and last bytes compared at once and
// the rest only where both agree.
#include "search/literal_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/cpus.h"
#include "search/shares.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

#if defined(__x86_64__)
// The same 32 bytes at a time with AVX2, two blocks a round: the first place at or after i
// whose first and last bytes agree and whose whole needle does, or npos; i is moved to where
// the plain loop is to go on.
__attribute__((target("avx2"))) size_t find_avx2(const unsigned char* s, size_t& i,
                                                 size_t last_start, std::string_view needle,
                                                 bool caseless) {
  const size_t n = needle.size();
  const auto c0 = static_cast<unsigned char>(needle[0]), c1 = static_cast<unsigned char>(needle[n - 1]);
  const bool f0 = caseless && is_letter(c0), f1 = caseless && is_letter(c1);
  const __m256i v0 = _mm256_set1_epi8(static_cast<char>(f0 ? (c0 | 0x20) : c0));
  const __m256i v1 = _mm256_set1_epi8(static_cast<char>(f1 ? (c1 | 0x20) : c1));
  const __m256i b0 = _mm256_set1_epi8(f0 ? 0x20 : 0), b1 = _mm256_set1_epi8(f1 ? 0x20 : 0);
  for (; i + 64 <= last_start + 1; i += 64) {
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i e0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + n - 1));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
    const __m256i e1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32 + n - 1));
    const __m256i m0 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a0, b0), v0),
                                        _mm256_cmpeq_epi8(_mm256_or_si256(e0, b1), v1));
    const __m256i m1 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a1, b0), v0),
                                        _mm256_cmpeq_epi8(_mm256_or_si256(e1, b1), v1));
    if (_mm256_testz_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m0, m1))) continue;
    uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(m0)) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(m1))) << 32);
    while (mask) {
      const size_t at = i + static_cast<size_t>(std::countr_zero(mask));
      if (same_at(s + at, needle, caseless)) return at;
      mask &= mask - 1;
    }
  }
  return std::string_view::npos;
}
#endif

size_t find_sequential(std::string_view hay, size_t from, std::string_view needle,
                       bool caseless) {
  const size_t n = needle.size();
  if (n == 0) return from <= hay.size() ? from : std::string_view::npos;
  if (from >= hay.size() || hay.size() - from < n) return std::string_view::npos;
  const auto* s = reinterpret_cast<const unsigned char*>(hay.data());
  const size_t last_start = hay.size() - n;  // the last place a match can begin
  size_t i = from;
#if defined(__x86_64__)
  static const bool avx2 = cpu_has_avx2();
  if (avx2) {
    const size_t at = find_avx2(s, i, last_start, needle, caseless);
    if (at != std::string_view::npos) return at;
  }
#endif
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

// Bytes looked at on the calling thread before the rest is shared out, and the least share.
constexpr size_t kAloneBytes = size_t{1} << 20;
constexpr size_t kMinShare = size_t{16} << 20;
constexpr int kMaxThreads = 8;
}  // namespace

size_t find_literal(std::string_view hay, size_t from, std::string_view needle, bool caseless,
                    bool share) {
  if (!share || from >= hay.size() || hay.size() - from < kAloneBytes + kMinShare ||
      needle.empty())
    return find_sequential(hay, from, needle, caseless);
  // The first stretch alone: a place close by costs no threads.
  const size_t near_end = from + kAloneBytes;
  const size_t near = find_sequential(hay.substr(0, near_end + needle.size() - 1), from, needle,
                                      caseless);
  if (near != std::string_view::npos) return near;
  // The rest in shares, one a thread; the first place of the first share that has one.
  const size_t rest = hay.size() - near_end;
  const int threads = static_cast<int>(std::clamp<size_t>(
      std::min<size_t>(static_cast<size_t>(usable_cpus()), rest / kMinShare), 1, kMaxThreads));
  if (threads < 2) return find_sequential(hay, near_end, needle, caseless);
  const size_t part = rest / static_cast<size_t>(threads) + 1;
  std::vector<size_t> found(static_cast<size_t>(threads), std::string_view::npos);
  auto work = [&](size_t t) {
    const size_t a = near_end + part * t;
    if (a >= hay.size()) return;
    // Each share's places begin in it; the needle may run into the next share.
    const size_t b = std::min(hay.size(), a + part + needle.size() - 1);
    found[t] = find_sequential(hay.substr(0, b), a, needle, caseless);
  };
  run_shares(static_cast<size_t>(threads), work);
  for (size_t f : found)
    if (f != std::string_view::npos) return f;
  return std::string_view::npos;
}

