// The block matcher: Horspool for single lines, and a vector scan that compares the rarest
// bytes of the block at 32 or 16 places at once for the long spans of unchanged file bytes.
#include "search/matcher.h"

#include <algorithm>
#include <cstring>

#include "platform/cpus.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QS_X86_VECTORS 1
#endif

namespace {
// Blocks are short: a loop beats a call to memcmp.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  // With n = 0 the answer is true, which horspool_find relies on for one-byte blocks: there the
  // last byte alone decides.
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

void horspool_prepare(HorspoolBlock& h, std::string_view block) {
  h.block.assign(block);
  const size_t m = block.size();
  // A byte that is not in the block lets the window jump its whole length.
  for (uint32_t& s : h.shift)
    s = static_cast<uint32_t>(m);
  // A later position overrides an earlier one: the shift is the distance to the block's end.
  for (size_t k = 0; k + 1 < m; ++k)
    h.shift[static_cast<unsigned char>(block[k])] = static_cast<uint32_t>(m - 1 - k);
}

size_t horspool_find(const HorspoolBlock& h, std::string_view text) {
  const size_t m = h.block.size();
  const size_t n = text.size();
  // An empty block matches at once, ending at 0; this also keeps m - 1 below from wrapping.
  if (m == 0) return 0;
  if (m > n) return kNoPosition;
  const char* t = text.data();
  const char* b = h.block.data();
  const unsigned char last = static_cast<unsigned char>(b[m - 1]);
  size_t p = m - 1;  // the window's last character
  while (p < n) {
    unsigned char c = static_cast<unsigned char>(t[p]);
    // The last byte is already known to agree, so only the m - 1 bytes before it are compared.
    if (c == last && same_bytes(t + p + 1 - m, b, m - 1)) return p + 1;
    // The shift depends on the byte under the window's last place, wherever the mismatch was, and
    // is at least 1.
    p += h.shift[c];
  }
  return kNoPosition;
}

void pattern_prepare(PreparedPattern& p, const BlockList& blocks) {
  p.blocks.resize(blocks.blocks.size());
  p.wildcard.assign(blocks.blocks.size(), false);
  for (size_t k = 0; k < blocks.blocks.size(); ++k) {
    horspool_prepare(p.blocks[k], blocks.blocks[k]);
    // A first block of "*" stays ordinary text, since match_line takes the start of the hit from
    // block 0.
    p.wildcard[k] = k > 0 && blocks.blocks[k] == kWildcardBlock;
  }
}

LineMatch match_line(const PreparedPattern& p, std::string_view copy, size_t first_at) {
  LineMatch r;
  if (p.blocks.empty()) return r;
  const std::string& first = p.blocks[0].block;
  // A place the caller found earlier is taken only while the line still holds the block there:
  // the file's bytes may have changed, or been cut away, since it was found.
  const bool known = first_at != kNoPosition && first_at <= copy.size() &&
                     first.size() <= copy.size() - first_at &&
                     copy.compare(first_at, first.size(), first) == 0;
  size_t end = known ? first_at + first.size() : horspool_find(p.blocks[0], copy);
  if (end == kNoPosition) return r;
  r.first_found = true;
  const int64_t start = static_cast<int64_t>(end - first.size());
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

// Positions found in the copy count its own bytes and do not fit the marked text, where the
// dropped bytes still stand.
void copy_without_underlining(std::string_view text, std::string& copy) {
  copy.clear();
  for (char c : text)
    if (c != '_' && c != '\b') copy.push_back(c);
}

// Only the order of the values matters to the callers here. They run from 255 for a space down to
// 5 for control bytes other than tab; lower-case letters span 250 to 150, capitals 130 to 55.
int byte_commonness(unsigned char c) {
  // Letters by their frequency in English text, digits and the punctuation of logs and
  // source text; capitals, other bytes and control bytes after them.
  static constexpr std::string_view kLower = "etaoinsrhldcumfpgwybvkxjqz";
  static constexpr std::string_view kUpper = "ETAOINSRHLDCUMFPGWYBVKXJQZ";
  static constexpr std::string_view kPunct = ".,:-=/_()[]'\";\"<>";
  if (c == ' ') return 255;
  if (size_t i = kLower.find(static_cast<char>(c)); i != std::string_view::npos)
    return 250 - 4 * static_cast<int>(i);
  if (c >= '0' && c <= '9') return 220;
  if (size_t i = kPunct.find(static_cast<char>(c)); i != std::string_view::npos)
    return 150 - 2 * static_cast<int>(i);
  if (size_t i = kUpper.find(static_cast<char>(c)); i != std::string_view::npos)
    return 130 - 3 * static_cast<int>(i);
  if (c >= 0x20 && c < 0x7F) return 40;
  if (c >= 0x80) return 20;
  return c == '\t' ? 100 : 5;
}

int block_commonness(std::string_view block) {
  // 256 is above every rank, so an empty block counts as more common than any real one.
  int rarest = 256;
  for (char c : block)
    rarest = std::min(rarest, byte_commonness(static_cast<unsigned char>(c)));
  return rarest;
}

// For "hello" the ranks are h 218, e 250, l 214, o 238: rare becomes 2 (the first l), second 0
// (the h) and third 3 (the other l). Ties keep the earlier place.
void span_needle_prepare(SpanNeedle& n, std::string_view block) {
  n.block.assign(block);
  n.rare = n.second = 0;
  if (block.empty()) return;
  auto rank = [&](size_t k) { return byte_commonness(static_cast<unsigned char>(block[k])); };
  for (size_t k = 1; k < block.size(); ++k)
    if (rank(k) < rank(n.rare)) n.rare = k;
  // The second: the rarest of the other bytes that differ from the first (runs of one byte
  // would otherwise make every place of a run a candidate).
  bool have = false;
  for (size_t k = 0; k < block.size(); ++k) {
    if (k == n.rare) continue;
    const bool differs = block[k] != block[n.rare];
    const bool best_differs = have && block[n.second] != block[n.rare];
    // A differing byte beats an equal one whatever their ranks; rank decides only between two of
    // the same kind.
    if (!have || (differs && !best_differs) ||
        (differs == best_differs && rank(k) < rank(n.second))) {
      n.second = k;
      have = true;
    }
  }
  if (!have) n.second = n.rare;
  // The third: the rarest of the rest.
  n.third = n.second;
  for (size_t k = 0; k < block.size(); ++k)
    if (k != n.rare && k != n.second && (n.third == n.second || rank(k) < rank(n.third)))
      n.third = k;
}

namespace {
// Needs a non-empty block and from <= size - m, or last_start - i + 1 would wrap; span_find checks
// both.
size_t find_scalar(const SpanNeedle& n, const char* data, size_t size, size_t from) {
  const size_t m = n.block.size();
  const char* b = n.block.data();
  const size_t last_start = size - m;
  size_t i = from;
  while (i <= last_start) {
    // Only places where the whole block still fits are looked at: with size 10, m 3 and rare 1,
    // the first call covers data[1] to data[8], the starts 0 to 7.
    const void* hit = std::memchr(data + i + n.rare, b[n.rare], last_start - i + 1);
    if (!hit) return kNoPosition;
    i = static_cast<size_t>(static_cast<const char*>(hit) - data) - n.rare;
    if (data[i + n.second] == b[n.second] && same_bytes(data + i, b, m)) return i;
    ++i;
  }
  return kNoPosition;
}

#ifdef QS_X86_VECTORS
// Candidates are the places where the three rare bytes agree; each is then
// compared whole. Loads stay inside data[0, size).
__attribute__((target("avx2"))) size_t find_avx2(const SpanNeedle& n, const char* data, size_t size,
                                                 size_t from) {
  const size_t m = n.block.size();
  const char* b = n.block.data();
  const size_t last_start = size - m;
  const __m256i first = _mm256_set1_epi8(b[n.rare]);
  const __m256i probe = _mm256_set1_epi8(b[n.second]);
  const __m256i third = _mm256_set1_epi8(b[n.third]);
  size_t i = from;
  // Two blocks of 32 places a round: the common case (no candidate) takes one test.
  while (i + 64 <= last_start + 1) {
    const char* p = data + i;
    __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n.rare));
    __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n.second));
    __m256i z0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n.third));
    __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + n.rare));
    __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + n.second));
    __m256i z1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + n.third));
    __m256i c0 = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(x0, first), _mm256_cmpeq_epi8(y0, probe)),
        _mm256_cmpeq_epi8(z0, third));
    __m256i c1 = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(x1, first), _mm256_cmpeq_epi8(y1, probe)),
        _mm256_cmpeq_epi8(z1, third));
    if (_mm256_testz_si256(_mm256_or_si256(c0, c1), _mm256_or_si256(c0, c1))) {
      i += 64;
      continue;
    }
    // The cast to 32 bits comes before the widening: movemask gives an int, and a set top bit
    // would otherwise spread over the upper half.
    uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(c0)) |
                    static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(c1))) << 32;
    while (mask) {
      // The lowest set bit is the leftmost candidate, so the first one that compares equal is the
      // answer.
      size_t at = i + static_cast<size_t>(__builtin_ctzll(mask));
      if (same_bytes(data + at, b, m)) return at;
      mask &= mask - 1;
    }
    i += 64;
  }
  // Fewer than 64 starts remain, so this runs at most once; two bytes are enough to filter here.
  while (i + 32 <= last_start + 1) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + n.rare));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + n.second));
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

// SSE2 belongs to every x86-64 CPU, so no target attribute is needed. Two rare bytes are compared
// at 16 places, and the tail goes to find_scalar.
size_t find_sse2(const SpanNeedle& n, const char* data, size_t size, size_t from) {
  const size_t m = n.block.size();
  const char* b = n.block.data();
  const size_t last_start = size - m;
  const __m128i first = _mm_set1_epi8(b[n.rare]);
  const __m128i probe = _mm_set1_epi8(b[n.second]);
  size_t i = from;
  while (i + 16 <= last_start + 1) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n.rare));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n.second));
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

#endif
}  // namespace

size_t span_find(const SpanNeedle& n, const char* data, size_t size, size_t from) {
  const size_t m = n.block.size();
  if (m == 0) return from <= size ? from : kNoPosition;
  // The size test comes first because size - m would wrap for a block longer than the data.
  if (size < m || from > size - m) return kNoPosition;
  if (m == 1) {
    const void* hit = std::memchr(data + from, n.block[0], size - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : kNoPosition;
  }
#ifdef QS_X86_VECTORS
  // Chosen at run time: find_avx2 holds instructions that a CPU without AVX2 cannot execute.
  return cpu_has_avx2() ? find_avx2(n, data, size, from) : find_sse2(n, data, size, from);
#else
  return find_scalar(n, data, size, from);
#endif
}
