// Underline sequences put in front of a run of characters.
#include "text/underline.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "text/utf8.h"

namespace text {

// Copies the text in three parts: before the run, the run with its underline sequences, and after
// it. Character indexes are clamped first and then turned into byte offsets, so that no character
// is split.
size_t underlined(std::string_view t, int64_t start, int64_t width, bool utf8, char* out) {
  if (t.empty()) return 0;
  // Character indexes: each character (with the marks after it) is one underline sequence.
  const bool plain = bytes_are_chars(t, utf8);
  // In plain text an index is its own offset, which spares building the table.
  const std::vector<size_t> starts = plain ? std::vector<size_t>{} : cluster_starts(t, utf8);
  const int64_t n = static_cast<int64_t>(plain ? t.size() : starts.size());
  const int64_t first_char = std::clamp<int64_t>(start, 0, n);
  // With 10 characters, start -2 and width 5 underline characters 0 to 2: what lies before the
  // text is lost, not shifted.
  const int64_t end_char = std::clamp<int64_t>(start + std::max<int64_t>(width, 0), first_char, n);
  auto byte_of = [&](int64_t k) {
    if (k >= n) return t.size();
    return plain ? static_cast<size_t>(k) : starts[static_cast<size_t>(k)];
  };
  const size_t first = byte_of(first_char), end = byte_of(end_char);
  char* o = out;
  std::memcpy(o, t.data(), first);
  o += first;
  for (int64_t k = first_char; k < end_char; ++k) {
    const size_t from = byte_of(k), to = byte_of(k + 1);
    if (t[from] != '\n') {
      *o++ = '_';
      *o++ = '\b';
    }
    std::memcpy(o, t.data() + from, to - from);
    o += to - from;
  }
  std::memcpy(o, t.data() + end, t.size() - end);
  o += t.size() - end;
  return static_cast<size_t>(o - out);
}

void underlined(std::string_view t, int64_t start, int64_t width, bool utf8, std::string& out) {
  // Sized for the worst case, one-byte characters that each become three, then cut to the bytes
  // written. t must not view out, which is resized before t is read.
  out.resize(underlined_room(t.size()));
  out.resize(underlined(t, start, width, utf8, out.data()));
}

}  // namespace text
