// The fast loader's pieces of plain UTF-8 text: printable characters and blanks, ended by a
// line end or the column limit, become views of the file's bytes as the line rules would make
// them. Everything else (control bytes, tabs, underlining, the end of the input) is left to
// the line rules.
#include <algorithm>
#include <string>

#include "loader/loader_internal.h"
#include "containers/list.h"
#include "text/utf8.h"

namespace loader {

namespace {
constexpr int kCutColumns = kColumnBudget - 1;

// A view of the bytes when a view can hold them, else an owned copy.
void append_line(List* list, const unsigned char* base, size_t p, int length, bool add_lf) {
  constexpr int kMaxView = 255;
  if (length <= kMaxView) {
    list_append_view(list, static_cast<int64_t>(p), length, add_lf, 0);
    return;
  }
  std::string text(reinterpret_cast<const char*>(base + p), static_cast<size_t>(length));
  if (add_lf) text.push_back(static_cast<char>(kLineFeed));
  store_text(list, text, 0);
}

int strip_blanks(const unsigned char* s, int n) {
  while (n > 0 && s[n - 1] == kBlank) --n;
  return n;
}

// The character at s[i, rest): its length and columns; false when the bytes there may be a
// character cut short by the end of what is there (more input is coming).
bool char_at(const unsigned char* s, int i, int rest, bool complete, const uint8_t* bmp, int& len,
             int& width) {
  const unsigned b = s[i];
  if (b < kBit7) {
    len = width = 1;
    return true;
  }
  const text::LeadRule r = text::kLeadRules[b];
  len = r.length;
  if (len > 0 && i + len <= rest && s[i + 1] >= r.low && s[i + 1] <= r.high &&
      (len < 3 || (s[i + 2] & 0xC0) == 0x80) && (len < 4 || (s[i + 3] & 0xC0) == 0x80)) {
    const char32_t cp = text::decode(s + i, len);
    width = cp < 0x10000 ? bmp[cp] : text::char_width(cp);
    return true;
  }
  if (!complete && rest - i < 4) return false;
  if (len > 0 && i + len > rest) {
    // Cut short by the end of what is there: the validator decides.
    len = text::sequence_length([&](int k) { return i + k < rest ? static_cast<int>(s[i + k]) : -1; });
    if (len > 0) {
      width = text::char_width(text::decode(s + i, len));
      return true;
    }
  }
  len = width = 1;  // a byte that begins no character: one glyph
  return true;
}
}  // namespace

size_t take_utf8_piece(Feed& feed, size_t p, State& st, List* list) {
  if (st.underline_mode || p >= feed.avail) return 0;
  const unsigned char* s = feed.base + p;
  const int rest = static_cast<int>(std::min<size_t>(feed.avail - p, kMaxTextUtf8));
  const int was_cut = st.rebuilding ? 1 : st.cut_pending;
  const uint8_t* bmp = text::bmp_widths();
  int cols = 0;
  for (int i = 0;;) {
    // A run of printable ASCII, as far as the column limit.
    const int run_end = std::min(rest, i + (kCutColumns - cols));
    const int run_start = i;
    while (i < run_end && s[i] >= 0x20 && s[i] < kDel) ++i;
    cols += i - run_start;
    if (i >= rest || i > kMaxTextUtf8 - 8) return 0;
    int len, width;
    if (cols >= kCutColumns || s[i] >= kBit7) {
      if (!char_at(s, i, rest, feed.complete, bmp, len, width)) return 0;
    } else {
      len = width = 1;
    }
    // The limit: after 79 columns only a character of no width joins the piece, and a wide
    // character that does not fit starts the next one.
    if (cols + width > kCutColumns && !(width == 0 && len > 1)) {
      const int m = strip_blanks(s, i);
      if (m == 0 && was_cut) {  // a blank remainder of a cut line is dropped
        st.cut_pending = 0;
        st.rebuilding = 1;
      } else {
        append_line(list, feed.base, p, m, true);
        st.cut_pending = was_cut ? 0 : 1;
        st.rebuilding = 0;
      }
      return p + static_cast<size_t>(i);
    }
    const unsigned b = s[i];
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
      } else {
        if (b == kLineFeed && m == i)
          append_line(list, feed.base, p, i + 1, false);
        else
          append_line(list, feed.base, p, m, true);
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

}  // namespace loader
