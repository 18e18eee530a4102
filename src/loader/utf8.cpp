// The fast loader's pieces of plain UTF-8 text: printable characters and blanks, ended by a
// line end or the column limit, become views of the file's bytes as the line rules would make
// them. Everything else (control bytes, tabs, underlining, the end of the input) is left to
// the line rules.
#include <algorithm>
#include <bit>
#include <string>

#include "containers/list.h"
#include "loader/internal.h"
#include "text/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace loader {

namespace {
constexpr int kCutColumns = kColumnBudget - 1;

// A view of the bytes when a view can hold them, else an owned copy (by_cut: the piece ended at
// the column limit, not at a line end).
void append_line(List* list, const unsigned char* base, size_t p, int length, bool add_lf,
                 State& st, bool by_cut) {
  constexpr int kMaxView = 255;
  const bool continues = piece_stored(st.in_line, by_cut);
  if (length <= kMaxView) {
    list_append_view(list, static_cast<int64_t>(p), length, add_lf, 0, continues);
    return;
  }
  std::string text(reinterpret_cast<const char*>(base + p), static_cast<size_t>(length));
  if (add_lf) text.push_back(static_cast<char>(kLineFeed));
  store_text(list, text, 0, continues);
}

int strip_blanks(const unsigned char* s, int n) {
  while (n > 0 && s[n - 1] == kBlank)
    --n;
  return n;
}

inline bool is_printable_ascii(unsigned b) { return b >= 0x20 && b < kDel; }

// The printable ASCII bytes at the start of s[0, n), at most n.
inline int printable_run(const unsigned char* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i lo = _mm_set1_epi8(0x1F), hi = _mm_set1_epi8(0x7F);
  for (; i + 16 <= n; i += 16) {
    // Bytes 0x80 and up are negative as signed bytes, so they fail the first test.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, lo), _mm_cmplt_epi8(v, hi));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFF;
    if (other) return i + std::countr_zero(other);
  }
#endif
  while (i < n && is_printable_ascii(s[i]))
    ++i;
  return i;
}

// The valid multi-byte character at s[i, rest): its length (0 when there is none) and columns.
inline int multibyte_at(const unsigned char* s, int i, int rest, const uint8_t* bmp, int& width) {
  const unsigned b = s[i];
  const text::LeadRule r = text::kLeadRules[b];
  const int len = r.length;
  if (len == 0 || i + len > rest) return 0;
  const unsigned b1 = s[i + 1];
  if (b1 < r.low || b1 > r.high) return 0;
  if (len == 2) {
    width = bmp[((b & 0x1F) << 6) | (b1 & 0x3F)];
    return 2;
  }
  const unsigned b2 = s[i + 2];
  if ((b2 & 0xC0) != 0x80) return 0;
  if (len == 3) {
    width = bmp[((b & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)];
    return 3;
  }
  if ((s[i + 3] & 0xC0) != 0x80) return 0;
  width = text::char_width(text::decode(s + i, 4));
  return 4;
}

#if defined(__SSE2__)
// The block of 16 bytes at s as far as its first control byte (32 bytes must be there: a
// character begun in the block may end up to 3 bytes after it): valid when it holds only
// printable ASCII and whole valid multi-byte characters.
struct Block {
  __m128i v;
  int n;                         // bytes before the first control byte (16 when there is none)
  uint32_t in;                   // the first n positions
  uint32_t high;                 // bytes 0x80 and up
  uint32_t lead2, lead3, lead4;  // where characters of 2, 3 and 4 bytes begin
  uint32_t starts;               // where characters begin
  uint32_t tail;                 // continuation bytes after the block of its last character
};

inline uint32_t bits_of(__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); }
inline __m128i bytes_of(int b) { return _mm_set1_epi8(static_cast<char>(b)); }

// Reads the block at s; false when it is not valid (or empty).
inline bool read_block(const unsigned char* s, Block& k) {
  k.v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i v = k.v;
  const uint32_t controls = bits_of(_mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, bytes_of(0x1F)), v),
                                                 _mm_cmpeq_epi8(v, bytes_of(0x7F))));
  k.n = controls ? std::countr_zero(controls) : 16;
  k.in = (uint32_t{1} << k.n) - 1;
  k.high = bits_of(v) & k.in;
  k.lead2 = k.lead3 = k.lead4 = k.tail = 0;
  k.starts = k.in;
  if (k.high == 0) return k.n > 0;
  // As signed bytes, 0x80-0xBF (continuation bytes) are below 0xC0, and leads are ordered.
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
  const uint32_t cont = bits_of(_mm_cmplt_epi8(v, bytes_of(0xC0))) |
                        bits_of(_mm_cmplt_epi8(v2, bytes_of(0xC0))) << 16;
  const uint32_t from_c2 = bits_of(_mm_cmpgt_epi8(v, bytes_of(0xC1))) & k.high;
  const uint32_t from_e0 = bits_of(_mm_cmpgt_epi8(v, bytes_of(0xDF))) & k.high;
  const uint32_t from_f0 = bits_of(_mm_cmpgt_epi8(v, bytes_of(0xEF))) & k.high;
  const uint32_t from_f5 = bits_of(_mm_cmpgt_epi8(v, bytes_of(0xF4))) & k.high;
  if ((k.high & ~cont & ~from_c2) | from_f5) return false;  // C0, C1, F5-FF lead nothing
  k.lead2 = from_c2 & ~from_e0;
  k.lead3 = from_e0 & ~from_f0;
  k.lead4 = from_f0;
  const uint32_t expected =
      k.lead2 << 1 | k.lead3 << 1 | k.lead3 << 2 | k.lead4 << 1 | k.lead4 << 2 | k.lead4 << 3;
  if ((expected & ~cont) || (cont & ~expected & k.in)) return false;
  // The leads whose second byte has a narrower range: C2 (no C1 control), E0 and F0 (no
  // overlong form), ED (no surrogate), F4 (at most U+10FFFF).
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1));
  const __m128i below_a0 = _mm_cmpeq_epi8(_mm_max_epu8(second, bytes_of(0x9F)), bytes_of(0x9F));
  const __m128i below_90 = _mm_cmpeq_epi8(_mm_max_epu8(second, bytes_of(0x8F)), bytes_of(0x8F));
  const auto is = [&](int b) { return _mm_cmpeq_epi8(v, bytes_of(b)); };
  const __m128i bad_second = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(_mm_or_si128(is(0xC2), is(0xE0)), below_a0),
                   _mm_andnot_si128(below_a0, is(0xED))),
      _mm_or_si128(_mm_and_si128(is(0xF0), below_90), _mm_andnot_si128(below_90, is(0xF4))));
  if (bits_of(bad_second) & k.in) return false;
  k.tail = expected & ~k.in;
  k.starts = ~cont & k.in;
  return true;
}

// Bytes of the block taken: its first n and the rest of its last character.
inline int block_bytes(const Block& k) { return k.n + std::bit_width(k.tail >> k.n); }

// The most columns the characters of the block can take: one each, two for those of three and
// four bytes (a character of two bytes is never wide).
inline int block_bound(const Block& k) {
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i in = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(k.n)));
  const __m128i starts = _mm_andnot_si128(_mm_cmplt_epi8(k.v, bytes_of(0xC0)), in);
  const __m128i wide =
      _mm_and_si128(_mm_cmpgt_epi8(k.v, bytes_of(0xDF)), _mm_cmplt_epi8(k.v, _mm_setzero_si128()));
  const __m128i ones = _mm_add_epi8(_mm_and_si128(starts, bytes_of(1)),
                                    _mm_and_si128(_mm_and_si128(wide, in), bytes_of(1)));
  const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}
#endif

// Columns of the valid multi-byte character at q.
inline int width_at(const unsigned char* q, const uint8_t* bmp) {
  const unsigned b0 = q[0], b1 = q[1] & 0x3F;
  if (b0 >= 0xF0) return text::char_width(text::decode(q, 4));
  return bmp[b0 >= 0xE0 ? (b0 & 0x0F) << 12 | b1 << 6 | (q[2] & 0x3F) : (b0 & 0x1F) << 6 | b1];
}

// The same less what block_bound counted for it.
inline int width_below_bound(const unsigned char* q, const uint8_t* bmp) {
  return width_at(q, bmp) - (q[0] >= 0xE0 ? 2 : 1);
}

// Takes the characters of the block at s when it is valid, as many as fit in room: the bytes
// taken and their columns (fewer than 16 bytes when the block does not fit).
inline bool take_block(const unsigned char* s, const uint8_t* bmp, int room, int& bytes,
                       int& cols) {
#if defined(__SSE2__)
  Block k;
  if (!read_block(s, k)) return false;
  const uint32_t leads = k.lead2 | k.lead3 | k.lead4;
  int c = block_bound(k);
  for (uint32_t m = leads; m; m &= m - 1)
    c += width_below_bound(s + std::countr_zero(m), bmp);
  if (c <= room) {
    bytes = block_bytes(k);
    cols = c;
    return true;
  }
  // The characters before the first that does not fit.
  int used = 0;
  for (uint32_t m = k.starts; m; m &= m - 1) {
    const int j = std::countr_zero(m);
    const int w = leads >> j & 1 ? width_at(s + j, bmp) : 1;
    if (used + w > room) {
      bytes = j;
      cols = used;
      return j > 0;
    }
    used += w;
  }
  return false;
#else
  (void)s, (void)bmp, (void)room, (void)bytes, (void)cols;
  return false;
#endif
}

// The character at s[i, rest): its length and columns; false when the bytes there may be a
// character cut short by the end of what is there (more input is coming).
bool char_at(const unsigned char* s, int i, int rest, bool complete, const uint8_t* bmp, int& len,
             int& width) {
  if (s[i] < kBit7) {
    len = width = 1;
    return true;
  }
  len = multibyte_at(s, i, rest, bmp, width);
  if (len > 0) return true;
  if (!complete && rest - i < 4) return false;
  len = text::kLeadRules[s[i]].length;
  if (len > 0 && i + len > rest) {
    // Cut short by the end of what is there: the validator decides.
    len = text::sequence_length(
        [&](int k) { return i + k < rest ? static_cast<int>(s[i + k]) : -1; });
    if (len > 0) {
      width = text::char_width(text::decode(s + i, len));
      return true;
    }
  }
  len = width = 1;  // a byte that begins no character: one glyph
  return true;
}

// Takes the piece at p as take_utf8_piece does, with bmp the widths of the BMP.
size_t take_piece(const Feed& feed, size_t p, State& st, List* list, const uint8_t* bmp) {
  const unsigned char* s = feed.base + p;
  const int rest = static_cast<int>(std::min<size_t>(feed.avail - p, kMaxTextUtf8));
  const int was_cut = st.rebuilding ? 1 : st.cut_pending;
  int cols;
  for (int i = take_chunks(s, rest, bmp, cols);;) {
    // Blocks of valid text while they fit.
    for (int bytes, width;
         i + 32 <= rest && take_block(s + i, bmp, kCutColumns - cols, bytes, width);) {
      i += bytes;
      cols += width;
      if (bytes < 16) break;  // at a control byte
    }
    // A run of printable ASCII, as far as the column limit.
    const int run = printable_run(s + i, std::min(rest - i, kCutColumns - cols));
    i += run;
    cols += run;
    if (i >= rest || i > kMaxTextUtf8 - 8) return 0;
    int len, width;
    const unsigned b = s[i];
    if (b >= kBit7) {
      // Characters of the common forms, one after another, while they fit.
      len = multibyte_at(s, i, rest, bmp, width);
      if (len > 0 && cols + width <= kCutColumns) {
        i += len;
        cols += width;
        continue;
      }
      if (len == 0 && !char_at(s, i, rest, feed.complete, bmp, len, width)) return 0;
    } else {
      len = width = 1;
    }
    // The limit: after 79 columns only a character of no width joins the piece, and a wide
    // character that does not fit starts the next one.
    if (cols + width > kCutColumns && !(width == 0 && len > 1)) {
      // A colour sequence right after the limit stays with the piece when colours are kept.
      if (b == text::kEscape) return 0;
      const int m = strip_blanks(s, i);
      if (m == 0 && was_cut) {  // a blank remainder of a cut line is dropped
        st.cut_pending = 0;
        st.rebuilding = 1;
        piece_dropped(st.in_line, true);
      } else {
        append_line(list, feed.base, p, m, true, st, true);
        st.cut_pending = was_cut ? 0 : 1;
        st.rebuilding = 0;
      }
      return p + static_cast<size_t>(i);
    }
    if (b == kLineFeed || b == kReturn) {
      size_t next = p + static_cast<size_t>(i) + 1;
      if (b == kReturn) {
        if (i + 1 >= rest) return 0;
        if (s[i + 1] == kLineFeed) ++next;
      }
      const int m = strip_blanks(s, i);
      if (m == 0 && st.cut_pending) {  // the empty remainder of a line cut exactly at its end
        st.cut_pending = 0;
        st.rebuilding = 1;
        piece_dropped(st.in_line, false);
      } else {
        if (b == kLineFeed && m == i)
          append_line(list, feed.base, p, i + 1, false, st, false);
        else
          append_line(list, feed.base, p, m, true, st, false);
        st.cut_pending = 0;
        st.rebuilding = 0;
      }
      return next;
    }
    if (b < 0x20 || b == kDel) return 0;  // control bytes (tabs too) follow the line rules
    i += len;
    cols += width;
  }
}
}  // namespace

size_t take_utf8_piece(Feed& feed, size_t p, State& st, List* list) {
  if (st.underline_mode || p >= feed.avail) return 0;
  return take_piece(feed, p, st, list, text::bmp_widths());
}

size_t take_utf8_pieces(Feed& feed, size_t p, size_t limit, State& st, List* list) {
  if (st.underline_mode) return p;
  const uint8_t* bmp = text::bmp_widths();
  while (p < limit && p < feed.avail) {
    const size_t q = take_piece(feed, p, st, list, bmp);
    if (q == 0) break;
    p = q;
  }
  return p;
}

}  // namespace loader
