// The scans of the main buffer from the top line, their results taken as the search command
// takes them: the hit goes into search_state and moves the page.
#pragma once
#include <cstdint>

#include "browser/state.h"
#include "search/search.h"

// The first matching line at or after the top line, or 0.
inline int64_t scan_from_top(const BlockList& blocks) {
  const int64_t found = search_take(search_lines(blocks, browse.top_line));
  if (found) browse.top_line = found;
  return found;
}

// The last matching line before the top line, or 0.
inline int64_t scan_before_top(const BlockList& blocks) {
  const int64_t found = search_take(search_lines_before(blocks, browse.top_line));
  if (found) browse.top_line = found;
  return found;
}
