// The block matcher: Horspool for single lines, and a vector scan that compares two bytes of
// the block at 32 or 16 places at once for the long spans of unchanged file bytes.
#include "search/matcher.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QS_X86_VECTORS 1
#endif

namespace {
// Blocks are short: a loop beats a call to memcmp.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

void horspool_prepare(HorspoolBlock& h, std::string_view block) {
  h.block.assign(block);
  const size_t m = block.size();
  for (uint32_t& s : h.shift) s = static_cast<uint32_t>(m);
  // A later position overrides an earlier one: the shift is the distance to the block's end.
  for (size_t k = 0; k + 1 < m; ++k)
    h.shift[static_cast<unsigned char>(block[k])] = static_cast<uint32_t>(m - 1 - k);
}

size_t horspool_find(const HorspoolBlock& h, std::string_view text) {
  const size_t m = h.block.size();
  const size_t n = text.size();
  if (m == 0) return 0;
  if (m > n) return kNoPosition;
  const char* t = text.data();
  const char* b = h.block.data();
  const unsigned char last = static_cast<unsigned char>(b[m - 1]);
  size_t p = m - 1;  // the window's last character
  while (p < n) {
    unsigned char c = static_cast<unsigned char>(t[p]);
    if (c == last && same_bytes(t + p + 1 - m, b, m - 1)) return p + 1;
    p += h.shift[c];
  }
  return kNoPosition;
}

void pattern_prepare(PreparedPattern& p, const BlockList& blocks) {
  p.blocks.resize(blocks.blocks.size());
  p.wildcard.assign(blocks.blocks.size(), false);
  for (size_t k = 0; k < blocks.blocks.size(); ++k) {
    horspool_prepare(p.blocks[k], blocks.blocks[k]);
    p.wildcard[k] = k > 0 && blocks.blocks[k] == kWildcardBlock;
  }
}

LineMatch match_line(const PreparedPattern& p, std::string_view copy, size_t first_at) {
  LineMatch r;
  if (p.blocks.empty()) return r;
  size_t end = first_at != kNoPosition ? first_at + p.blocks[0].block.size()
                                       : horspool_find(p.blocks[0], copy);
  if (end == kNoPosition) return r;
  r.first_found = true;
  const int64_t start = static_cast<int64_t>(end - p.blocks[0].block.size());
  std::string_view rest = copy.substr(end);
  for (size_t k = 1; k < p.blocks.size(); ++k) {
    if (p.wildcard[k]) continue;
    size_t e = horspool_find(p.blocks[k], rest);
    if (e == kNoPosition) return r;
    rest = rest.substr(e);
  }
  r.matched = true;
  r.start = start;
  r.length = static_cast<int64_t>(copy.size() - rest.size()) - start;
  return r;
}

void copy_without_underlining(std::string_view text, std::string& copy) {
  copy.clear();
  for (char c : text)
    if (c != '_' && c != '\b') copy.push_back(c);
}

void span_needle_prepare(SpanNeedle& n, std::string_view block) {
  n.block.assign(block);
  n.probe = 0;
  if (block.size() < 2) return;
  // The last byte, or the last one that differs from the first: runs of one character would
  // otherwise make every place of a run a candidate.
  size_t k = block.size() - 1;
  while (k > 0 && block[k] == block[0]) --k;
  n.probe = k > 0 ? k : block.size() - 1;
}

namespace {
size_t find_scalar(const SpanNeedle& n, const char* data, size_t size, size_t from) {
  const size_t m = n.block.size();
  const char* b = n.block.data();
  const size_t last_start = size - m;
  size_t i = from;
  while (i <= last_start) {
    const void* hit = std::memchr(data + i, b[0], last_start - i + 1);
    if (!hit) return kNoPosition;
    i = static_cast<size_t>(static_cast<const char*>(hit) - data);
    if (data[i + n.probe] == b[n.probe] && same_bytes(data + i, b, m)) return i;
    ++i;
  }
  return kNoPosition;
}

#ifdef QS_X86_VECTORS
// Candidates are the places where both the first byte and the probe byte agree; each is then
// compared whole. Loads stay inside data[0, size).
__attribute__((target("avx2"))) size_t find_avx2(const SpanNeedle& n, const char* data,
                                                  size_t size, size_t from) {
  const size_t m = n.block.size();
  const char* b = n.block.data();
  const size_t last_start = size - m;
  const __m256i first = _mm256_set1_epi8(b[0]);
  const __m256i probe = _mm256_set1_epi8(b[n.probe]);
  size_t i = from;
  while (i + 32 <= last_start + 1) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + n.probe));
    uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(x, first), _mm256_cmpeq_epi8(y, probe))));
    while (mask) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (same_bytes(data + at, b, m)) return at;
      mask &= mask - 1;
    }
    i += 32;
  }
  return i <= last_start ? find_scalar(n, data, size, i) : kNoPosition;
}

size_t find_sse2(const SpanNeedle& n, const char* data, size_t size, size_t from) {
  const size_t m = n.block.size();
  const char* b = n.block.data();
  const size_t last_start = size - m;
  const __m128i first = _mm_set1_epi8(b[0]);
  const __m128i probe = _mm_set1_epi8(b[n.probe]);
  size_t i = from;
  while (i + 16 <= last_start + 1) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n.probe));
    uint32_t mask = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, first), _mm_cmpeq_epi8(y, probe))));
    while (mask) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (same_bytes(data + at, b, m)) return at;
      mask &= mask - 1;
    }
    i += 16;
  }
  return i <= last_start ? find_scalar(n, data, size, i) : kNoPosition;
}

bool have_avx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
}
#endif
}  // namespace

size_t span_find(const SpanNeedle& n, const char* data, size_t size, size_t from) {
  const size_t m = n.block.size();
  if (m == 0) return from <= size ? from : kNoPosition;
  if (size < m || from > size - m) return kNoPosition;
  if (m == 1) {
    const void* hit = std::memchr(data + from, n.block[0], size - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : kNoPosition;
  }
#ifdef QS_X86_VECTORS
  return have_avx2() ? find_avx2(n, data, size, from) : find_sse2(n, data, size, from);
#else
  return find_scalar(n, data, size, from);
#endif
}
