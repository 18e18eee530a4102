// A plain count of a text's file lines by its line ends alone: what the loader's file line
// numbers must come to wherever the line rules keep every file line. For the tests and the
// fuzz targets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

struct PlainLines {
  bool applies = false;     // no byte the rules read as other than text, a tab or a line end
  int64_t lines = 0;        // the line ends, and a last line without one
  bool blank_tail = false;  // that last line is blanks and tabs alone: the loader may drop it
                            // whole (the blank remainder of a line cut just before it)
};

// LF, CR LF and a lone CR end a line; with seven_bit bit 7 is cleared first, so 0x8A and 0x8D
// end lines too (the LF that goes with a CR is the byte 0x0A itself).
inline PlainLines plain_file_lines(std::string_view s, bool seven_bit) {
  PlainLines r;
  size_t tail = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned c = static_cast<unsigned char>(s[i]);
    if (seven_bit) c &= 0x7F;
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      ++r.lines;
      tail = i + 1;
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      return r;
    }
  }
  r.applies = true;
  if (tail < s.size()) {
    ++r.lines;
    r.blank_tail = true;
    for (size_t i = tail; i < s.size(); ++i) {
      const unsigned c = static_cast<unsigned char>(s[i]) & (seven_bit ? 0x7F : 0xFF);
      if (c != ' ' && c != '\t') r.blank_tail = false;
    }
  }
  return r;
}

// Whether starts file lines (display lines that go on with none before them) agree with the
// plain count of s.
inline bool plain_count_agrees(std::string_view s, bool seven_bit, int64_t starts) {
  const PlainLines p = plain_file_lines(s, seven_bit);
  return !p.applies || starts == p.lines || (p.blank_tail && starts == p.lines - 1);
}
