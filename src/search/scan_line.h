// The parts the forward and the backward scan of the main buffer share: which lines are matched
// through their file bytes, and the match of one line by the method.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "containers/list.h"
#include "search/matcher.h"
#include "search/search.h"

// Lines gathered into one span of bytes. The first span of a search is short, so that a hit
// close to the top line (search-and-mark goes from hit to hit) costs little; each later span is
// twice as long, up to a length at which the cost per span vanishes.
constexpr int64_t kFirstRunLines = 4;
constexpr int64_t kRunLines = 4096;

// A line whose text is the file's bytes and holds no underlining.
inline bool is_plain_view(ListItem item) { return item_is_view(item) && !item_flag(item); }

// The last entry of a run, from entry j on, whose bytes begin at or before at (offsets rise
// with the entry; there are k). Hits tend to be near each other, so a few entries are stepped
// over before a binary search.
inline int64_t run_entry_holding(const std::vector<int64_t>& offset, int64_t k, int64_t at,
                                 int64_t j) {
  constexpr int kSteps = 8;
  for (int s = 0; s < kSteps; ++s) {
    if (j + 1 >= k || offset[j + 1] > at) return j;
    ++j;
  }
  return std::upper_bound(offset.begin() + j, offset.begin() + k, at) - offset.begin() - 1;
}

// Prepares the pattern and, when the lines can be searched through the file's bytes (source
// is set), the first block's needle; gives whether they can.
bool prepare_scan(const BlockList& blocks, PreparedPattern& pattern, SpanNeedle& needle,
                  const char*& source);

// The match of the item's searched copy (its text, or for a marked line the text without "_"
// and backspace) by the method, a match's start and length counted in characters; buf and copy
// are working space.
LineMatch match_searched_copy(const PreparedPattern& pattern, ListItem item, size_t first_at,
                              LineBuffer& buf, std::string& copy);
// Matches line number `line` (held by item) by the method; on a full match the hit goes into
// result and true is given. A line that has the first block but fails sets first_block_only.
// first_at is where the first block's leftmost occurrence begins, when the caller knows it; buf
// and copy are working space.
bool match_item(const PreparedPattern& pattern, ListItem item, int64_t line, size_t first_at,
                LineBuffer& buf, std::string& copy, ScanResult& result);
// The last line from first_line to last_line that matches, the lines shared out among threads
// in chunks (taken from the end) when there are many.
ScanResult search_lines_last(const BlockList& blocks, int64_t first_line, int64_t last_line);
