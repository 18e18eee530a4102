// The fast loader: runs of plain lines become views of the file's bytes, found a block of bytes
// at a time; every other line goes through the byte-by-byte line rules.
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "app/fatal.h"
#include "app/loader_bytes.h"
#include "app/loader_internal.h"
#include "app/settings.h"
#include "containers/list.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace loader {

int64_t copies_until_failure = -1;

namespace {

// A plain piece needs this many bytes from its start: 79 columns and the byte after them.
constexpr size_t kWindow = 80;
constexpr int kCutColumns = kColumnBudget - 1;
// Line records can point at most this far into the source.
constexpr size_t kMaxViewOffset = size_t{1} << 40;

// Reads the feed for the line rules, asking it for more bytes as they are needed.
class FeedReader {
 public:
  FeedReader(Feed& feed, size_t pos) : feed_(feed), pos_(pos) {}
  int get() {
    if (pos_ >= feed_.avail && !more()) return -1;
    return feed_.base[pos_++];
  }
  int peek() {
    if (pos_ >= feed_.avail && !more()) return -1;
    return feed_.base[pos_];
  }
  size_t pos() const { return pos_; }

 private:
  bool more() {
    while (pos_ >= feed_.avail)
      if (feed_.complete || !feed_.fill()) return false;
    return true;
  }
  Feed& feed_;
  size_t pos_;
};

// The offset of the first byte in s[0, 80) that is not plain (a control character, DEL, and
// with seven_bit a byte with bit 7 set; a tab is plain when tabs are kept), or 80.
template <bool kSeven, bool kExpand>
inline int first_special(const unsigned char* s) {
#if defined(__SSE2__)
  const __m128i c1f = _mm_set1_epi8(0x1F), c7f = _mm_set1_epi8(0x7F), tab = _mm_set1_epi8(9);
  for (int i = 0; i < static_cast<int>(kWindow); i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i special = _mm_cmpeq_epi8(_mm_min_epu8(v, c1f), v);
    if constexpr (!kExpand) special = _mm_andnot_si128(_mm_cmpeq_epi8(v, tab), special);
    if constexpr (kSeven)
      special = _mm_or_si128(special, _mm_cmpeq_epi8(_mm_max_epu8(v, c7f), v));
    else
      special = _mm_or_si128(special, _mm_cmpeq_epi8(v, c7f));
    if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(special))) return i + __builtin_ctz(m);
  }
  return static_cast<int>(kWindow);
#else
  for (int i = 0; i < static_cast<int>(kWindow); ++i) {
    unsigned c = s[i];
    if (c == kTab && !kExpand) continue;
    if (is_control(c) || (kSeven && c >= 0x80)) return i;
  }
  return static_cast<int>(kWindow);
#endif
}

template <bool kExpand>
inline int strip(const unsigned char* s, int n) {
  while (n > 0 && (s[n - 1] == kBlank || (!kExpand && s[n - 1] == kTab))) --n;
  return n;
}

// The same for the last bytes of the input, fewer than a window: the offset of the first byte
// that is not plain, or n.
template <bool kSeven, bool kExpand>
inline int first_special_in(const unsigned char* s, int n) {
  for (int i = 0; i < n; ++i) {
    unsigned c = s[i];
    if (c == kTab && !kExpand) continue;
    if (is_control(c) || (kSeven && c >= 0x80)) return i;
  }
  return n;
}

// Takes plain pieces from p while a window of bytes is there (or the rest of a complete input)
// and p is before limit. Stops at a piece it cannot take (blocked) or at the limit or the end
// of the window. The piece rules are those of read_line, for pieces of plain bytes that end at
// a line end or the column limit.
template <bool kSeven, bool kExpand>
size_t take_plain(const unsigned char* base, size_t p, size_t limit, size_t avail, bool complete,
                  State& st, List* list, bool& blocked) {
  int cut = st.cut_pending, rebuilding = st.rebuilding;
  blocked = false;
  while (p < limit) {
    const unsigned char* s = base + p;
    int n;
    if (p + kWindow <= avail) {
      n = first_special<kSeven, kExpand>(s);
    } else {
      // The last bytes: a piece must end at a line end before them, with the byte after a
      // return there to look at; anything else (the end of the file) is for the line rules.
      if (!complete || p >= avail) break;
      const int rest = static_cast<int>(avail - p);
      n = first_special_in<kSeven, kExpand>(s, rest);
      if (n >= rest - 1 && !(n == rest - 1 && s[n] == kLineFeed)) {
        blocked = true;
        break;
      }
    }
    const int was_cut = rebuilding ? 1 : cut;
    if (n >= kCutColumns) {
      const int m = strip<kExpand>(s, kCutColumns);
      if (m == 0 && was_cut) {  // a blank remainder of a cut line is dropped
        cut = 0;
        rebuilding = 1;
      } else {
        list_append_view(list, static_cast<int64_t>(p), m, true, 0);
        cut = was_cut ? 0 : 1;
        rebuilding = 0;
      }
      p += kCutColumns;
      continue;
    }
    size_t next;
    const unsigned t = s[n];
    if (t == kLineFeed) {
      next = p + n + 1;
    } else if (t == kReturn) {
      next = p + n + 1 + (s[n + 1] == kLineFeed ? 1 : 0);
    } else {
      blocked = true;
      break;
    }
    const int m = strip<kExpand>(s, n);
    if (m == 0 && cut) {  // the empty remainder of a line cut exactly at its end
      cut = 0;
      rebuilding = 1;
    } else {
      if (t == kLineFeed && m == n)
        list_append_view(list, static_cast<int64_t>(p), n + 1, false, 0);
      else
        list_append_view(list, static_cast<int64_t>(p), m, true, 0);
      cut = 0;
      rebuilding = 0;
    }
    p = next;
  }
  st.cut_pending = cut;
  st.rebuilding = rebuilding;
  return p;
}

using TakePlain = size_t (*)(const unsigned char*, size_t, size_t, size_t, bool, State&, List*,
                            bool&);

TakePlain take_plain_for(const Options& opt) {
  if (opt.seven_bit) return opt.expand_tabs ? take_plain<true, true> : take_plain<true, false>;
  return opt.expand_tabs ? take_plain<false, true> : take_plain<false, false>;
}

void report(const Hooks* hooks, size_t done, size_t& next_report) {
  hooks->progress(hooks->ctx, done);
  next_report = done + hooks->every;
}

}  // namespace

void store_line(List* list, const Piece& pc) {
  try {
    if (copies_until_failure == 0) throw std::bad_alloc();
    if (copies_until_failure > 0) --copies_until_failure;
    list_append(arg_new_str(std::string_view(reinterpret_cast<const char*>(pc.bytes),
                                             static_cast<size_t>(pc.len))),
                pc.flag, list);
  } catch (const std::bad_alloc&) {
    fatal_error("Out of String Space");
  }
}

int load_feed(Feed& feed, List* list, const Options& opt, const Hooks* hooks) {
  const TakePlain take = take_plain_for(opt);
  const bool reporting = hooks && hooks->progress && hooks->every > 0;
  size_t next_report = reporting ? hooks->every : SIZE_MAX;
  State st;
  Piece pc;
  size_t p = 0;
  for (;;) {
    while (!feed.complete && feed.avail < p + kWindow)
      if (!feed.fill()) break;
    if (!st.underline_mode && p + kWindow < kMaxViewOffset) {
      bool blocked = false;
      p = take(feed.base, p, next_report, feed.avail, feed.complete, st, list, blocked);
      if (!blocked) {
        if (p >= next_report) {
          report(hooks, p, next_report);
          continue;
        }
        if (!feed.complete) continue;  // read the next block
      }
    }
    FeedReader in(feed, p);
    LineResult r = read_line(in, st, opt, pc);
    p = in.pos();
    if (r == LineResult::kNotLegal) {
      list_set_source(list, reinterpret_cast<const char*>(feed.base));
      return 0;
    }
    if (r == LineResult::kEnd) break;
    store_line(list, pc);
    if (p >= next_report) report(hooks, p, next_report);
  }
  list_set_source(list, reinterpret_cast<const char*>(feed.base));
  return feed.failed ? 0 : 1;
}

}  // namespace loader

int load_bytes(const char* data, size_t size, List* list) {
  loader::BlockFeed feed(data, size);
  loader::Options opt;
  opt.seven_bit = settings.seven_bit_mode != 0;
  opt.expand_tabs = settings.expand_tabs != 0;
  return loader::load_feed(feed, list, opt);
}
