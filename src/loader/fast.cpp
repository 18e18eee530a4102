// The fast loader: runs of plain lines become views of the file's bytes, found a block of bytes
// at a time; every other line goes through the byte-by-byte line rules.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "containers/list.h"
#include "loader/bytes.h"
#include "loader/internal.h"
#include "platform/cpus.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace loader {

bool avx2_off = false;

namespace {

// A plain piece needs this many bytes from its start: 79 columns and the byte after them.
constexpr size_t kWindow = 80;
constexpr int kCutColumns = kColumnBudget - 1;
// Line records can point at most this far into the source.
constexpr size_t kMaxViewOffset = size_t{1} << 40;

// A byte the plain path does not take: a control character, DEL, or any byte with bit 7 set
// (bit 7 cleared, a character of several bytes: the line rules decide) unless every byte is a
// glyph (kGlyphs: neither); a tab is taken when tabs are kept.
template <bool kExpand, bool kGlyphs>
inline bool is_special(unsigned c) {
  if (!kExpand && c == kTab) return false;
  if (kGlyphs && c >= kBit7) return false;
  return c < 0x20 || c >= kDel;
}

// Marks the special bytes of s[0, n) in bits (bit i of word i / 64); the words after them are
// cleared, so that a look ahead of up to two words finds nothing there. The bulk goes 64
// bytes at a time, with AVX2 where the processor has it.
template <bool kExpand, bool kGlyphs>
void mark_tail(const unsigned char* s, size_t n, size_t full, uint64_t* bits) {
  uint64_t last = 0;
  for (size_t i = full * 64; i < n; ++i)
    if (is_special<kExpand, kGlyphs>(s[i])) last |= uint64_t{1} << (i & 63);
  bits[full] = last;
  bits[full + 1] = bits[full + 2] = 0;
}

#if defined(__x86_64__)
// As signed bytes, the special ones are those below 0x20 (0x80-0xFF are negative) and DEL.
template <bool kExpand, bool kGlyphs>
void mark_specials_sse2(const unsigned char* s, size_t n, uint64_t* bits) {
  const __m128i below = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F), tab = _mm_set1_epi8(9);
  const size_t full = n / 64;
  for (size_t w = 0; w < full; ++w) {
    uint64_t word = 0;
    for (int i = 0; i < 64; i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 64 * w + i));
      __m128i special = _mm_or_si128(_mm_cmpgt_epi8(below, v), _mm_cmpeq_epi8(v, del));
      if constexpr (!kExpand) special = _mm_andnot_si128(_mm_cmpeq_epi8(v, tab), special);
      uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(special));
      if constexpr (kGlyphs) m &= ~static_cast<uint32_t>(_mm_movemask_epi8(v));
      word |= static_cast<uint64_t>(m) << i;
    }
    bits[w] = word;
  }
  mark_tail<kExpand, kGlyphs>(s, n, full, bits);
}

template <bool kExpand, bool kGlyphs>
__attribute__((target("avx2"))) void mark_specials_avx2(const unsigned char* s, size_t n,
                                                        uint64_t* bits) {
  const __m256i below = _mm256_set1_epi8(0x20), del = _mm256_set1_epi8(0x7F),
                tab = _mm256_set1_epi8(9);
  const size_t full = n / 64;
  for (size_t w = 0; w < full; ++w) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 64 * w));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 64 * w + 32));
    __m256i sa = _mm256_or_si256(_mm256_cmpgt_epi8(below, a), _mm256_cmpeq_epi8(a, del));
    __m256i sb = _mm256_or_si256(_mm256_cmpgt_epi8(below, b), _mm256_cmpeq_epi8(b, del));
    if constexpr (!kExpand) {
      sa = _mm256_andnot_si256(_mm256_cmpeq_epi8(a, tab), sa);
      sb = _mm256_andnot_si256(_mm256_cmpeq_epi8(b, tab), sb);
    }
    uint64_t word = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(sa))) |
                    static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(sb))) << 32;
    if constexpr (kGlyphs)
      word &= ~(static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(a))) |
                static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(b))) << 32);
    bits[w] = word;
  }
  mark_tail<kExpand, kGlyphs>(s, n, full, bits);
}

#endif

template <bool kExpand, bool kGlyphs>
void mark_specials(const unsigned char* s, size_t n, uint64_t* bits) {
#if defined(__x86_64__)
  if (cpu_has_avx2() && !avx2_off)
    mark_specials_avx2<kExpand, kGlyphs>(s, n, bits);
  else
    mark_specials_sse2<kExpand, kGlyphs>(s, n, bits);
#else
  const size_t full = n / 64;
  for (size_t w = 0; w < full; ++w) {
    uint64_t word = 0;
    for (int i = 0; i < 64; ++i)
      if (is_special<kExpand, kGlyphs>(s[64 * w + i])) word |= uint64_t{1} << i;
    bits[w] = word;
  }
  mark_tail<kExpand, kGlyphs>(s, n, full, bits);
#endif
}

// The distance from bit at to the next set bit, 128 when there is none in the next 128.
inline int next_special(const uint64_t* bits, size_t at) {
  const size_t w = at >> 6;
  const unsigned sh = at & 63;
  // (x << 1) << (63 - sh) is x << (64 - sh), and 0 for sh == 0.
  uint64_t lo = (bits[w] >> sh) | ((bits[w + 1] << 1) << (63 - sh));
  if (lo) return std::countr_zero(lo);
  uint64_t hi = (bits[w + 1] >> sh) | ((bits[w + 2] << 1) << (63 - sh));
  return 64 + std::countr_zero(hi);
}

template <bool kExpand>
inline int strip(const unsigned char* s, int n) {
  while (n > 0 && (s[n - 1] == kBlank || (!kExpand && s[n - 1] == kTab)))
    --n;
  return n;
}

// A piece of plain bytes and tabs in s[0, rest), the tabs expanded to the next multiple of 8
// as the line rules do (each byte read and each blank added costs a column): its text in out
// (len bytes, without the line end) and the bytes it used. False when it meets anything else,
// or needs bytes beyond rest: the line rules take that piece. next(i) is the distance from s[i]
// to the next special byte (at least rest - i when there is none before rest).
template <bool kGlyphs, class NextSpecial>
bool expand_piece(const unsigned char* s, int rest, NextSpecial next, unsigned char* out, int& len,
                  int& used, bool& by_cut) {
  len = 0;
  int i = 0;
  for (;;) {
    // The plain run up to the next special byte, as far as the column limit lets it go.
    const int run = std::min(next(i), rest - i);
    // A byte with bit 7 right after the cut may be a mark that stays with the line: the rules.
    if (!kGlyphs && run == kCutColumns - len && i + run < rest && s[i + run] >= kBit7) return false;
    if (run >= kCutColumns - len) {
      // So may a colour sequence (when they are kept).
      if (run == kCutColumns - len && i + run < rest && s[i + run] == text::kEscape) return false;
      std::memcpy(out + len, s + i, static_cast<size_t>(kCutColumns - len));
      i += kCutColumns - len;
      len = kCutColumns;
      by_cut = true;
      break;
    }
    std::memcpy(out + len, s + i, static_cast<size_t>(run));
    len += run;
    i += run;
    if (i >= rest) return false;
    const unsigned b = s[i++];
    if (b == kLineFeed) {
      by_cut = false;
      break;
    }
    if (b == kReturn) {
      if (i >= rest) return false;
      if (s[i] == kLineFeed) ++i;
      by_cut = false;
      break;
    }
    if (b != kTab) return false;
    out[len++] = static_cast<unsigned char>(kBlank);
    for (int k = (len - 1) % 8; k < 7 && len < kColumnBudget; ++k)
      out[len++] = static_cast<unsigned char>(kBlank);
    if (len >= kCutColumns) {
      if (!kGlyphs && i < rest && s[i] >= kBit7) return false;
      if (i < rest && s[i] == text::kEscape) return false;
      by_cut = true;
      break;
    }
  }
  used = i;
  return true;
}

// The fast loader's place in the input and the line state it carries.
struct Taker {
  Taker(List* l, const State& st)
      : list(l), cut(st.cut_pending), rebuilding(st.rebuilding), in_line(st.in_line) {}
  List* list;
  int cut;
  int rebuilding;
  int in_line;
  bool colours = false;  // colour sequences are kept
  size_t avail = 0;      // the bytes there are from the input's start
  size_t marked = 0;     // the special bytes before this are marked for the piece taken
  unsigned char expanded[kColumnBudget + 1];
  // View records not yet in the list (they go in batches; an owned line goes after them).
  static constexpr size_t kBatch = 512;
  uint64_t batch[kBatch];
  size_t batched = 0;

  // A piece stored as a view (by_cut: it ended at the column limit, not at a line end).
  void view(size_t p, int length, bool add_lf, bool by_cut) {
    batch[batched++] = list_view_record(static_cast<int64_t>(p), length, add_lf,
                                        piece_stored(in_line, by_cut));
    if (batched == kBatch) flush();
  }
  void flush() {
    list_append_views(list, batch, batched);
    batched = 0;
  }
};

// The piece at p cut after 79 columns, as the line rules cut it: its trailing blanks dropped,
// and a blank remainder of a cut line dropped whole.
template <bool kExpand>
void take_cut(Taker& tk, const unsigned char* base, size_t p) {
  const int was_cut = tk.rebuilding ? 1 : tk.cut;
  const int m = strip<kExpand>(base + p, kCutColumns);
  if (m == 0 && was_cut) {
    tk.cut = 0;
    tk.rebuilding = 1;
    piece_dropped(tk.in_line, true);
  } else {
    tk.view(p, m, true, true);
    tk.cut = was_cut ? 0 : 1;
    tk.rebuilding = 0;
  }
}

// Eight bytes at s are all printable ASCII (0x20-0x7E).
inline bool printable8(const unsigned char* s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  uint64_t w;
  std::memcpy(&w, s, 8);
  const uint64_t below = (w - 0x20 * kOnes) & ~w;        // a byte below 0x20 (or high)
  const uint64_t del = ((w ^ (0x7F * kOnes)) - kOnes) & ~(w ^ (0x7F * kOnes));  // a 0x7F
  return ((below | del | w) & kHigh) == 0;
}

// The longest line of plain bytes and colour sequences taken as a view (a view holds at most
// 255 bytes).
constexpr size_t kMaxColouredView = 254;

// Takes the piece at base + p, whose first special byte (at n) is an ESC, when it is a whole
// line of plain bytes and colour sequences of fewer than 79 columns that does not end in a
// blank: as a view, as the line rules would make it. Returns the position after it, or 0 when
// the piece is for the line rules.
// next(i) is the distance from s[i] to the next special byte, known for i before tk.marked.
template <bool kExpand, bool kGlyphs, class NextSpecial>
size_t take_coloured(Taker& tk, const unsigned char* base, size_t p, int n, NextSpecial next) {
  const unsigned char* s = base + p;
  const size_t rest = std::min(tk.avail - p, kMaxColouredView);
  const size_t marked = tk.marked > p ? std::min(tk.marked - p, rest) : 0;
  int cols = n;
  unsigned last = n > 0 ? s[n - 1] : kBlank;  // the last character before the line feed
  size_t i = static_cast<size_t>(n);
  for (;;) {
    if (i < marked) {
      // The plain run up to the next special byte, as far as the marks go.
      const size_t d = std::min(static_cast<size_t>(next(static_cast<int>(i))), marked - i);
      if (d > 0) {
        cols += static_cast<int>(d);
        i += d;
        last = s[i - 1];
        if (cols >= kCutColumns) return 0;
        if (i >= marked) continue;
      }
    } else if (i + 8 <= rest && cols + 8 < kCutColumns && printable8(s + i)) {
      i += 8;
      cols += 8;
      while (i + 8 <= rest && cols + 8 < kCutColumns && printable8(s + i)) {
        i += 8;
        cols += 8;
      }
      last = s[i - 1];
    }
    if (i >= rest) return 0;
    const unsigned c = s[i];
    if (c == text::kEscape) {
      // A colour sequence: ESC "[" digits and ";" ... "m" (anything else is for the rules).
      const size_t end = std::min(rest, i + static_cast<size_t>(text::kMaxSgrBytes));
      size_t k = i + 2;
      if (k > end || s[i + 1] != '[') return 0;
      while (k < end && ((s[k] >= '0' && s[k] <= '9') || s[k] == ';'))
        ++k;
      if (k >= end || s[k] != 'm') return 0;
      i = k + 1;
      continue;
    }
    if (c == kLineFeed) {
      if (cols == 0 || last == kBlank || (!kExpand && last == kTab)) return 0;
      tk.view(p, static_cast<int>(i) + 1, false, false);
      tk.cut = 0;
      tk.rebuilding = 0;
      return p + i + 1;
    }
    if (is_special<kExpand, kGlyphs>(c) || ++cols >= kCutColumns) return 0;
    last = c;
    ++i;
  }
}

// Takes the piece at base + p whose first special byte is at n (kWindow or more: none within
// the piece), with rest bytes there to look at. Returns the position after it, or 0 when the
// piece is for the line rules. The rules are those of read_line, for pieces of plain bytes (and
// tabs to expand) that end at a line end or the column limit.
template <bool kExpand, bool kGlyphs, class NextSpecial>
inline size_t take_piece(Taker& tk, const unsigned char* base, size_t p, int n, int rest,
                         NextSpecial next_of) {
  const unsigned char* s = base + p;
  const int was_cut = tk.rebuilding ? 1 : tk.cut;
  if (n >= kCutColumns) {
    // A byte with bit 7 right after the cut may be a mark that stays with the line: the rules.
    if (!kGlyphs && n == kCutColumns && n < rest && s[n] >= kBit7) return 0;
    // So may a colour sequence (when they are kept).
    if (n == kCutColumns && n < rest && s[n] == text::kEscape) return 0;
    take_cut<kExpand>(tk, base, p);
    return p + kCutColumns;
  }
  const unsigned t = s[n];
  if (t == kLineFeed || t == kReturn) {
    size_t next = p + n + 1;
    if (t == kReturn) {
      if (n + 1 >= rest) return 0;
      if (s[n + 1] == kLineFeed) ++next;
    }
    const int m = strip<kExpand>(s, n);
    if (m == 0 && tk.cut) {  // the empty remainder of a line cut exactly at its end
      tk.cut = 0;
      tk.rebuilding = 1;
      piece_dropped(tk.in_line, false);
    } else {
      if (t == kLineFeed && m == n)
        tk.view(p, n + 1, false, false);
      else
        tk.view(p, m, true, false);
      tk.cut = 0;
      tk.rebuilding = 0;
    }
    return next;
  }
  if (t == text::kEscape && tk.colours)
    return take_coloured<kExpand, kGlyphs>(tk, base, p, n, next_of);
  if (kExpand && t == kTab) {
    int len, used;
    bool by_cut;
    if (!expand_piece<kGlyphs>(s, rest, next_of, tk.expanded, len, used, by_cut)) return 0;
    int m = len;
    while (m > 0 && tk.expanded[m - 1] == kBlank)
      --m;
    if (m == 0 && (by_cut ? was_cut : tk.cut)) {
      tk.cut = 0;
      tk.rebuilding = 1;
      piece_dropped(tk.in_line, by_cut);
    } else {
      tk.expanded[m] = static_cast<unsigned char>(kLineFeed);
      tk.flush();
      store_text(
          tk.list,
          std::string_view(reinterpret_cast<const char*>(tk.expanded), static_cast<size_t>(m) + 1),
          0, piece_stored(tk.in_line, by_cut));
      tk.cut = by_cut && !was_cut ? 1 : 0;
      tk.rebuilding = 0;
    }
    return p + static_cast<size_t>(used);
  }
  return 0;
}

// Takes the common pieces from p straight from the bitmap of the block that starts at from:
// plain bytes ended by a line feed within the columns, the last of them not a blank to strip
// (an empty line only where no cut line goes on), and the 79 columns of a longer run of plain
// bytes, cut there. Each special byte is found by clearing the one before it. The position of
// the first piece it leaves (p when none), at most starts_end.
template <bool kExpand>
inline size_t take_short_lines(Taker& tk, const unsigned char* base, size_t p, size_t from,
                               size_t starts_end, const uint64_t* bits) {
  size_t at = p - from;
  size_t w = at >> 6;
  uint64_t word = bits[w] & (~uint64_t{0} << (at & 63));
  while (p < starts_end) {
    while (word == 0 && ((w + 1) << 6) < at + kWindow)
      word = bits[++w];
    if (word == 0) {
      // No special byte within the window: the piece is cut after 79 columns, as the line
      // rules cut it.
      take_cut<kExpand>(tk, base, p);
      p += kCutColumns;
      at += kCutColumns;
      w = at >> 6;
      word = bits[w] & (~uint64_t{0} << (at & 63));
      continue;
    }
    const size_t q = (w << 6) + static_cast<size_t>(std::countr_zero(word));
    const size_t n = q - at;
    if (n >= static_cast<size_t>(kCutColumns) || base[from + q] != kLineFeed) return p;
    if (n == 0) {
      if (tk.cut) return p;
    } else {
      const unsigned last = base[from + q - 1];
      if (last == kBlank || (!kExpand && last == kTab)) return p;
    }
    tk.view(p, static_cast<int>(n) + 1, false, false);
    tk.cut = 0;
    tk.rebuilding = 0;
    p = from + q + 1;
    at = q + 1;
    word &= word - 1;
  }
  return p;
}

// Takes plain pieces from p while p is before limit and the bytes they need are there (all of
// them when the input is complete). Stops at a piece it cannot take (blocked), at the limit, or
// where more bytes are needed.
template <bool kExpand, bool kGlyphs>
size_t take_plain(const unsigned char* base, size_t p, size_t limit, size_t avail, bool complete,
                  State& st, List* list, bool colours, bool& blocked) {
  constexpr size_t kBlock = size_t{32} << 10;  // piece starts marked at a time
  uint64_t bits[(kBlock + kWindow) / 64 + 4];
  Taker tk(list, st);
  tk.colours = colours;
  tk.avail = avail;
  blocked = false;
  // Marked in growing blocks: where a piece soon stops the run (high bytes with bit 7 read as
  // characters), little is marked for nothing.
  size_t block = size_t{1} << 10;
  while (p < limit && !blocked) {
    if (p + kWindow <= avail) {
      // The pieces starting in [p, starts_end) with the bitmap of their bytes.
      const size_t starts_end = std::min({p + block, avail - kWindow + 1, limit});
      block = std::min(block * 2, kBlock);
      const size_t from = p;
      mark_specials<kExpand, kGlyphs>(base + from, starts_end - 1 + kWindow - from, bits);
      tk.marked = starts_end - 1 + kWindow;
      while (p < starts_end) {
        p = take_short_lines<kExpand>(tk, base, p, from, starts_end, bits);
        if (p >= starts_end) break;
        const size_t at = p - from;
        auto next_in_piece = [&](int i) { return next_special(bits, at + static_cast<size_t>(i)); };
        size_t next = take_piece<kExpand, kGlyphs>(tk, base, p, next_in_piece(0),
                                                   static_cast<int>(kWindow), next_in_piece);
        if (next == 0) {
          blocked = true;
          break;
        }
        p = next;
      }
    } else {
      // The last bytes of the input, fewer than a window.
      if (!complete || p >= avail) break;
      const int rest = static_cast<int>(avail - p);
      tk.marked = avail;
      int n = 0;
      while (n < rest && !is_special<kExpand, kGlyphs>(base[p + n]))
        ++n;
      auto next_in_piece = [&](int i) {
        int j = i;
        while (j < rest && !is_special<kExpand, kGlyphs>(base[p + j]))
          ++j;
        return j - i;
      };
      size_t next =
          n < rest ? take_piece<kExpand, kGlyphs>(tk, base, p, n, rest, next_in_piece) : 0;
      if (next == 0) {
        blocked = true;
        break;
      }
      p = next;
    }
  }
  tk.flush();
  st.cut_pending = tk.cut;
  st.rebuilding = tk.rebuilding;
  st.in_line = tk.in_line;
  return p;
}

using TakePlain = size_t (*)(const unsigned char*, size_t, size_t, size_t, bool, State&, List*,
                             bool, bool&);

// Bytes with bit 7 set leave the plain run for the line rules when bit 7 is cleared or UTF-8
// is read; else each is a glyph the plain run takes.
TakePlain take_plain_for(const Options& opt) {
  if (!opt.utf8 && !opt.seven_bit)
    return opt.expand_tabs ? take_plain<true, true> : take_plain<false, true>;
  return opt.expand_tabs ? take_plain<true, false> : take_plain<false, false>;
}

// A byte with bit 7 set among the next piece's bytes.
bool high_byte_ahead(const Feed& feed, size_t p) {
  const size_t end = std::min(feed.avail, p + kWindow);
  for (size_t i = p; i < end; ++i)
    if (feed.base[i] >= kBit7) return true;
  return false;
}

void report(const Hooks* hooks, size_t done, size_t& next_report) {
  hooks->progress(hooks->ctx, done);
  next_report = done + hooks->every;
}

}  // namespace

RangeEnd load_range(Feed& feed, size_t from, size_t to, State& st, List* list, const Options& opt,
                    const Hooks* hooks) {
  const TakePlain take = take_plain_for(opt);
  // The room for the records of the bytes there are, taken at once (a line of a log or of text
  // is seldom shorter than this).
  constexpr size_t kShortLine = 40;
  const size_t known = std::min(to, feed.avail);
  if (feed.complete && known > from)
    list_expect(list, static_cast<int64_t>((known - from) / kShortLine));
  const bool reporting = hooks && hooks->progress && hooks->every > 0;
  size_t next_report = reporting ? from + hooks->every : SIZE_MAX;
  Piece pc;
  size_t p = from;
  for (;;) {
    if (p >= to) return RangeEnd::kBoundary;
    feed.at_piece(p, st);
    // Input that comes slowly: what is there is made into lines before waiting for more.
    bool starved = false;
    while (!feed.complete && feed.avail < p + kWindow) {
      if (p < feed.avail && feed.would_wait()) {
        starved = true;
        break;
      }
      if (!feed.fill()) break;
    }
    const size_t before = p;
    // Pieces of UTF-8 text are taken by characters; a piece with a byte of bit 7 in it that
    // is not plain goes to the line rules (the plain run would stop at once).
    // A piece after a cut in colour is built by the line rules, which begin it with them.
    const bool in_colour = !st.colour.is_default();
    if (!in_colour && opt.utf8 && p + kWindow < kMaxViewOffset && high_byte_ahead(feed, p)) {
      p = take_utf8_blocks(feed, p, std::min({to, next_report, kMaxViewOffset - kWindow}), st, list,
                           opt.expand_tabs);
      if (p >= to) continue;
      if (p >= next_report) {
        report(hooks, p, next_report);
        continue;
      }
    }
    if (!st.underline_mode && !in_colour && p + kWindow < kMaxViewOffset &&
        !(opt.utf8 && high_byte_ahead(feed, p))) {
      bool blocked = false;
      p = take(feed.base, p, std::min(next_report, to), feed.avail, feed.complete, st, list,
               opt.colours, blocked);
      if (!blocked) {
        if (p >= next_report) {
          report(hooks, p, next_report);
          continue;
        }
        if (p >= to || (!feed.complete && !(starved && p == before))) continue;
      }
    }
    feed.at_piece(p, st);
    FeedReader in(feed, p, to);
    LineResult r = read_line(in, st, opt, pc);
    p = in.pos();
    if (r == LineResult::kNotLegal) return RangeEnd::kNotLegal;
    if (r == LineResult::kEnd) return RangeEnd::kEnd;
    if (r == LineResult::kLine) store_line(list, pc);
    if (p >= next_report) report(hooks, p, next_report);
  }
}

}  // namespace loader
