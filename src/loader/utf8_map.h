// The bitmaps of a block of UTF-8 text, one bit a byte: control bytes, continuation bytes,
// characters whose widths are looked up, and bytes that are not part of a whole valid
// character. Made once for the block; the pieces in it are then found from them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace loader {

// The bits of 64 bytes.
struct MapWord {
  uint64_t special;  // control bytes and DEL (tabs too when they are expanded)
  uint64_t cont;     // continuation bytes 0x80-0xBF
  uint64_t look;     // leads of characters whose width is looked up (every other takes one)
  uint64_t bad;      // a byte of no valid character, or one where such a character ends early
};

// What the bitmaps may tell from lead bytes alone, checked once against the tables: the leads
// whose second byte has a narrower range than 0x80-0xBF are C2, E0, ED, F0 and F4, and (when
// two_byte_plain) the characters of two bytes led by C2-CB and CE-D1 all take one column.
struct Utf8Facts {
  bool narrow_leads_known = true;
  bool two_byte_plain = true;
};
const Utf8Facts& utf8_facts();

// The width of the 64 code points U+0000-U+FFFF from k * 64 on, at k, when they all have the
// same (a small table the loops look at first), else kMixedWidths.
constexpr uint8_t kMixedWidths = 0xFF;
const uint8_t* bmp_group_widths();

// Classifies s[0, 64 * words) into map (words entries); s[64 * words] must be there too. A
// byte of bad is set wherever a sequence is not a whole valid character, counted from s (bytes
// before s are taken as ASCII). expand_tabs: tabs are special. False when the bytes are all
// ASCII.
bool map_utf8(const unsigned char* s, size_t words, bool expand_tabs, bool two_byte_plain,
              MapWord* map);
// The same byte by byte (where there are no vector instructions; tests compare the two).
void map_utf8_bytes(const unsigned char* s, size_t words, bool expand_tabs, bool two_byte_plain,
                    MapWord* map);

}  // namespace loader
