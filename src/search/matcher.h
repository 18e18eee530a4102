// The block matcher: the Horspool search of one block in a line, the match of a whole pattern
// in one line, and a fast scan for a block over a long span of bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/pattern.h"

constexpr size_t kNoPosition = static_cast<size_t>(-1);

// A block with its Horspool shift table, built once and used for every line of a search.
struct HorspoolBlock {
  std::string block;
  uint32_t shift[256];
};
void horspool_prepare(HorspoolBlock& h, std::string_view block);
// The position just past the leftmost occurrence of the block in text, or kNoPosition.
size_t horspool_find(const HorspoolBlock& h, std::string_view text);

// A BlockList made ready for a search: one shift table per block.
struct PreparedPattern {
  std::vector<HorspoolBlock> blocks;
  std::vector<bool> wildcard;  // blocks after the first that are only separators
};
void pattern_prepare(PreparedPattern& p, const BlockList& blocks);

// The outcome of matching a pattern against the searched copy of one line.
struct LineMatch {
  bool first_found = false;  // the first block occurs
  bool matched = false;      // every text block occurs, in order
  int64_t start = 0;         // where the first block's occurrence begins
  int64_t length = 1;        // from start to the end of the last block's occurrence
};
// Each block is taken at its leftmost occurrence after the end of the previous one. A caller
// that already knows where the first block's leftmost occurrence begins passes it as first_at;
// it is checked against copy as it is now (a line cut short since is searched afresh).
LineMatch match_line(const PreparedPattern& p, std::string_view copy,
                     size_t first_at = kNoPosition);

// The copy of a marked line that is searched: the text without any "_" or backspace.
void copy_without_underlining(std::string_view text, std::string& copy);

// A block ready for scanning long spans of bytes (the file's bytes, many lines at once): the
// places of its three rarest bytes, compared at 32 or 16 places at once before the whole block.
struct SpanNeedle {
  std::string block;
  size_t rare = 0, second = 0, third = 0;
};
void span_needle_prepare(SpanNeedle& n, std::string_view block);
// The start of the leftmost occurrence of the needle in data[from, size), or kNoPosition.
size_t span_find(const SpanNeedle& n, const char* data, size_t size, size_t from);
// How common a byte is in text (higher: more common); the rarest block of a pattern is the one
// scanned for.
int byte_commonness(unsigned char c);
int block_commonness(std::string_view block);
