// Runs of UTF-8 lines taken a block at a time: the block is classified once into bitmaps
// (utf8_map.h), and each piece's end and columns are then counted from them. A piece the
// bitmaps cannot settle goes character by character (utf8.cpp) or to the line rules.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "containers/list.h"
#include "loader/internal.h"
#include "loader/utf8_map.h"
#include "platform/cpus.h"
#include "text/utf8.h"

namespace loader {

namespace {
constexpr int kCutColumns = kColumnBudget - 1;
// Bytes of a piece looked at from its start (79 columns of box drawing take 237).
constexpr int kReach = 256;
// Bytes that must be there after the last piece start of a block.
constexpr size_t kMargin = kReach + 256;
constexpr size_t kMaxBlock = size_t{16} << 10;
constexpr size_t kMapWords = (kMaxBlock + kMargin) / 64 + 2;
constexpr int kMaxView = 255;

// The bits of the 64 bytes from bit at.
[[gnu::always_inline]] inline MapWord window(const MapWord* map, size_t at) {
  const size_t w = at >> 6;
  const unsigned sh = at & 63;
  const MapWord& a = map[w];
  const MapWord& b = map[w + 1];
  // (y << 1) << (63 - sh) is y << (64 - sh), and 0 for sh == 0.
  const auto f = [sh](uint64_t x, uint64_t y) { return (x >> sh) | ((y << 1) << (63 - sh)); };
  return {f(a.special, b.special), f(a.cont, b.cont), f(a.look, b.look), f(a.bad, b.bad)};
}

// Columns of the valid multi-byte character at q, from the widths of its group of 64 where
// they are all the same.
struct Widths {
  const uint8_t* bmp = text::bmp_widths();
  const uint8_t* groups = bmp_group_widths();
};
[[gnu::always_inline]] inline int width_at(const unsigned char* q, const Widths& wd) {
  const unsigned b0 = q[0], b1 = q[1] & 0x3F;
  if (b0 >= 0xF0) return text::char_width(text::decode(q, 4));
  if (b0 < 0xE0) return wd.bmp[(b0 & 0x1F) << 6 | b1];
  const unsigned group = (b0 & 0x0F) << 6 | b1;
  const unsigned w = wd.groups[group];
  return w != kMixedWidths ? static_cast<int>(w) : wd.bmp[group << 6 | (q[2] & 0x3F)];
}

// The place of the set bit of x with n set bits before it; 64 when there is none.
[[gnu::always_inline]] inline int select_bit(uint64_t x, int n) {
  for (int sh = 0; sh < 64; sh += 8) {
    uint64_t b = (x >> sh) & 0xFF;
    const int c = std::popcount(b);
    if (n < c) {
      for (; n > 0; --n)
        b &= b - 1;
      return sh + std::countr_zero(b);
    }
    n -= c;
  }
  return 64;
}

inline uint64_t bits_upto(int j) { return j >= 63 ? ~uint64_t{0} : (uint64_t{2} << j) - 1; }

template <bool kExpand>
inline int strip(const unsigned char* s, int n) {
  while (n > 0 && (s[n - 1] == kBlank || (!kExpand && s[n - 1] == kTab)))
    --n;
  return n;
}

// The piece's text when a tab in it is expanded: its bytes up to the first tab, then each
// tab's blanks and the bytes after it.
struct Expanded {
  unsigned char text[kReach + kColumnBudget * 8 + 2];
  int len = 0;
  int copied = 0;  // the piece's bytes before this are in text
  void copy_upto(const unsigned char* s, int to) {
    std::memcpy(text + len, s + copied, static_cast<size_t>(to - copied));
    len += to - copied;
    copied = to;
  }
};

// The lines taken, with the line state they carry; view records go to the list in batches.
struct Out {
  Out(List* l, const State& st)
      : list(l), cut(st.cut_pending), rebuilding(st.rebuilding), in_line(st.in_line) {}
  List* list;
  int cut;
  int rebuilding;
  int in_line;
  static constexpr size_t kBatch = 512;
  uint64_t batch[kBatch];
  Expanded expanded;
  size_t batched = 0;

  void line(const unsigned char* base, size_t p, int length, bool add_lf, bool continues) {
    if (length > kMaxView) {
      flush();
      std::string text(reinterpret_cast<const char*>(base + p), static_cast<size_t>(length));
      if (add_lf) text.push_back(static_cast<char>(kLineFeed));
      store_text(list, text, 0, continues);
      return;
    }
    batch[batched++] = list_view_record(static_cast<int64_t>(p), length, add_lf, continues);
    if (batched == kBatch) flush();
  }
  void flush() {
    list_append_views(list, batch, batched);
    batched = 0;
  }
  void save(State& st) {
    flush();
    st.cut_pending = cut;
    st.rebuilding = rebuilding;
    st.in_line = in_line;
  }
  void load(const State& st) {
    cut = st.cut_pending;
    rebuilding = st.rebuilding;
    in_line = st.in_line;
  }
};

// Ends the piece at s[0, len) (the line end or the limit at len; by_cut: the limit) as the line
// rules do: its trailing blanks go, and an empty remainder of a cut line is dropped.
template <bool kExpand>
[[gnu::always_inline]] inline void end_piece(Out& out, const unsigned char* base, size_t p, int len,
                                             bool by_cut, bool lf, Expanded* x) {
  const unsigned char* s = base + p;
  const int was_cut = out.rebuilding ? 1 : out.cut;
  int m;
  if (x) {
    x->copy_upto(s, len);
    m = x->len;
    while (m > 0 && x->text[m - 1] == kBlank)
      --m;
  } else {
    m = strip<kExpand>(s, len);
  }
  if (m == 0 && (by_cut ? was_cut : out.cut)) {
    out.cut = 0;
    out.rebuilding = 1;
    piece_dropped(out.in_line, by_cut);
    return;
  }
  const bool continues = piece_stored(out.in_line, by_cut);
  if (x) {
    x->text[m] = static_cast<unsigned char>(kLineFeed);
    out.flush();
    store_text(out.list,
               std::string_view(reinterpret_cast<const char*>(x->text), static_cast<size_t>(m) + 1),
               0, continues);
  } else if (lf && m == len) {
    out.line(base, p, len + 1, false, continues);
  } else {
    out.line(base, p, m, true, continues);
  }
  out.cut = by_cut && !was_cut ? 1 : 0;
  out.rebuilding = 0;
}

// Takes the piece at base + p, whose bits start at bit a of map, as the line rules would when
// it is whole valid characters (and tabs to expand) ended by a line end or the column limit:
// the position after it, or 0 when the bitmaps cannot settle it. The map's words are taken as
// they are, the bits before the piece (or before the last tab taken) masked off.
template <bool kExpand>
[[gnu::always_inline]] inline size_t take_mapped(Out& out, const unsigned char* base, size_t p,
                                                 const MapWord* map, size_t a, const Widths& bmp) {
  const unsigned char* s = base + p;
  if ((map[a >> 6].cont >> (a & 63)) & 1) return 0;  // a continuation byte of no character
  // First with every looked-up character taken as two columns (none takes more): a line that
  // ends before the limit even so needs no widths. Where it may not, or a tab is expanded, the
  // piece is counted again with the widths.
  for (bool exact = false;; exact = true) {
    size_t w = a >> 6;
    uint64_t in = ~uint64_t{0} << (a & 63);
    int cols = 0;
    Expanded* x = nullptr;
    for (;;) {
      const MapWord& m = map[w];
      const int at = static_cast<int>((w << 6) - a);  // the piece's byte at bit 0 of the word
      const uint64_t sp = m.special & in;
      const uint64_t upto = in & (sp ^ (sp - 1));  // through the first special byte
      const uint64_t starts = ~m.cont & upto & ~sp, look = m.look & upto;
      int c = std::popcount(starts);
      // Where the limit may be in this word, the characters are counted up to it: between the
      // characters whose widths are looked up every character takes one column, so the first
      // that does not fit is found by counting; a character of no width always fits, and a
      // wide one that does not starts the next piece.
      const int room = kCutColumns - cols;
      int adjust = 0, j = -1;
      bool cut = false;
      if (!exact) {
        c += std::popcount(look);
        if (cols + c >= kCutColumns || (kExpand && sp && s[at + std::countr_zero(sp)] == kTab))
          break;
      } else if (cols + c + std::popcount(look) < kCutColumns) {
        for (uint64_t l = look; l; l &= l - 1)
          c += width_at(s + (at + std::countr_zero(l)), bmp) - 1;
      } else {
        for (uint64_t l = look; l; l &= l - 1) {
          const int k = std::countr_zero(l);
          const int before = std::popcount(starts & ((uint64_t{1} << k) - 1));
          if (before > room - adjust) {
            cut = true;
            break;
          }
          const int wd = width_at(s + (at + k), bmp);
          if (before + adjust + wd > room) {
            // It starts the next piece only when it is a whole valid character.
            if (window(map, (w << 6) + static_cast<size_t>(k)).bad & 0xF) return 0;
            j = k;
            cut = true;
            break;
          }
          adjust += wd - 1;
        }
        c += adjust;
      }
      if (!cut && (cols + c < kCutColumns || (!sp && cols + c == kCutColumns))) {
        if (m.bad & upto) return 0;
        cols += c;
        if (!sp) {
          ++w;
          in = ~uint64_t{0};
          if (at + 64 >= kReach) return 0;
          continue;
        }
        const int e = std::countr_zero(sp);
        const int t = at + e;
        const unsigned b = s[t];
        if (kExpand && b == kTab) {
          // Blanks up to the next multiple of 8, at most to the limit.
          if (!x) {
            x = &out.expanded;
            x->len = x->copied = 0;
          }
          x->copy_upto(s, t);
          const int to = std::min((cols / 8 + 1) * 8, kCutColumns);
          std::memset(x->text + x->len, kBlank, static_cast<size_t>(to - cols));
          x->len += to - cols;
          x->copied = t + 1;
          cols = to;
          in &= ~bits_upto(e);
          continue;
        }
        // A line end (anything else there is for the line rules).
        if (b != kLineFeed && b != kReturn) return 0;
        size_t next = p + static_cast<size_t>(t) + 1;
        if (b == kReturn && s[t + 1] == kLineFeed) ++next;
        end_piece<kExpand>(out, base, p, t, false, b == kLineFeed, x);
        return next;
      }
      // The limit is in this word.
      if (j < 0) {
        j = select_bit(starts, room - adjust);
        if (j == 64) j = std::countr_zero(sp);  // all fit: the limit falls on the special byte
      }
      if (m.bad & in & bits_upto(j)) return 0;
      const int len = at + j;
      // A colour sequence right after the limit stays with the piece when colours are kept.
      if (s[len] == text::kEscape) return 0;
      end_piece<kExpand>(out, base, p, len, true, false, x);
      return p + static_cast<size_t>(len);
    }
  }
}

// Takes the piece at base + p (bit a of map) when it is the common short line: a line feed
// within the next three words, fewer than 79 columns before it even with every character whose
// width is looked up taken as two (none takes more), none bad. The position after it, or 0 for
// take_mapped.
template <bool kExpand>
[[gnu::always_inline]] inline size_t take_short_line(Out& out, const unsigned char* base, size_t p,
                                                     const MapWord* map, size_t a) {
  size_t w = a >> 6;
  const uint64_t first = ~uint64_t{0} << (a & 63);
  if (map[w].cont & first & (first ^ (first << 1))) return 0;  // a continuation byte first
  uint64_t in = first;
  int cols = 0;
  for (const size_t last = w + 2;; ++w) {
    const MapWord& m = map[w];
    const uint64_t sp = m.special & in;
    if (sp) {
      const uint64_t upto = in & (sp ^ (sp - 1));  // through the first special byte
      if (m.bad & upto) return 0;
      cols += std::popcount(~m.cont & upto) + std::popcount(m.look & upto) - 1;
      const size_t t = (w << 6) + static_cast<size_t>(std::countr_zero(sp)) - a;
      if (cols >= kCutColumns || base[p + t] != kLineFeed) return 0;
      end_piece<kExpand>(out, base, p, static_cast<int>(t), false, true, nullptr);
      return p + t + 1;
    }
    if (m.bad & in) return 0;
    cols += std::popcount(~m.cont & in) + std::popcount(m.look & in);
    if (w == last || cols >= kCutColumns) return 0;
    in = ~uint64_t{0};
  }
}

// The pieces of the block [p, starts_end), classified into map: the position after the last
// piece taken; blocked when a piece is left to the line rules.
template <bool kExpand>
[[gnu::always_inline]] inline size_t take_block(Feed& feed, size_t p, size_t starts_end,
                                                const MapWord* map, State& st, Out& out,
                                                bool& blocked) {
  const Widths bmp;
  const size_t from = p;
  while (p < starts_end) {
    size_t q = take_short_line<kExpand>(out, feed.base, p, map, p - from);
    if (q == 0) q = take_mapped<kExpand>(out, feed.base, p, map, p - from, bmp);
    if (q == 0) {
      out.save(st);
      q = take_utf8_piece(feed, p, st, out.list);
      out.load(st);
      if (q == 0) {
        blocked = true;
        return p;
      }
    }
    p = q;
  }
  return p;
}

using TakeBlock = size_t (*)(Feed&, size_t, size_t, const MapWord*, State&, Out&, bool&);

template <bool kExpand>
size_t take_block_plain(Feed& feed, size_t p, size_t end, const MapWord* map, State& st, Out& out,
                        bool& blocked) {
  return take_block<kExpand>(feed, p, end, map, st, out, blocked);
}

#if defined(__x86_64__)
// The same with the bit counts and shifts one instruction each.
template <bool kExpand>
__attribute__((target("popcnt,bmi,bmi2"))) size_t take_block_bit_ops(Feed& feed, size_t p,
                                                                     size_t end, const MapWord* map,
                                                                     State& st, Out& out,
                                                                     bool& blocked) {
  return take_block<kExpand>(feed, p, end, map, st, out, blocked);
}
#endif

TakeBlock take_block_for(bool expand_tabs) {
#if defined(__x86_64__)
  if (cpu_has_bit_ops()) return expand_tabs ? take_block_bit_ops<true> : take_block_bit_ops<false>;
#endif
  return expand_tabs ? take_block_plain<true> : take_block_plain<false>;
}

}  // namespace

size_t take_utf8_blocks(Feed& feed, size_t p, size_t limit, State& st, List* list,
                        bool expand_tabs) {
  if (st.underline_mode) return p;
  const Utf8Facts& facts = utf8_facts();
  if (!facts.narrow_leads_known) return take_utf8_pieces(feed, p, limit, st, list);
  const TakeBlock take = take_block_for(expand_tabs);
  MapWord map[kMapWords];
  Out out(list, st);
  bool blocked = false;
  // Classified in growing blocks: where a piece soon goes to the line rules, little is
  // classified for nothing.
  size_t block = 256;
  while (!blocked && p < limit && p + kMargin < feed.avail) {
    const size_t end = std::min({p + block, limit, feed.avail - kMargin});
    block = std::min(block * 2, kMaxBlock);
    // The bits of every window a piece starting before end looks at, and of the word after it.
    const size_t words = (end - p + kReach + 63) / 64 + 1;
    const bool high = map_utf8(feed.base + p, words, expand_tabs, facts.two_byte_plain, map);
    p = take(feed, p, end, map, st, out, blocked);
    if (!high) break;  // a block of ASCII: the plain path goes on from here
  }
  out.save(st);
  if (!blocked && p < limit && p + kMargin >= feed.avail)
    return take_utf8_pieces(feed, p, limit, st, list);  // the last bytes
  return p;
}

}  // namespace loader
