// Searching and search-and-mark.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "browser/state.h"
#include "search/pattern.h"

// Set by search_lines, read and put back to 0 and 1 by mark_hit.
struct SearchState {
  int64_t hit_start = 0;   // where the first block's match begins in the searched copy
  int64_t hit_length = 1;  // from hit_start to the end of the last block's match
};
extern SearchState search_state;

// The S (mark 0) and Ctrl-S (mark 1) command. Gives 0 when it refuses (short file), else 1
// with a repaint asked for when the user gave up at the pattern prompt.
Done search_command(int mark);

enum class SearchAgain {
  Refused,   // no pattern remembered (or a short file): the bell rang
  NotFound,  // the bell rang and "Pattern not found" is on the message row
  Found,     // the hit is shown as S shows it, "Pattern found at line N" on the header row
};
// n (forward) and N (backward): the next line below the top line, or the last one above it,
// that matches the remembered pattern, shown as S shows a hit, without S's prompt and
// questions. The page stays where it is when nothing is found. What is left on the header
// or message row stays until the browse loop puts it back.
SearchAgain search_again(bool forward);
// The number of the first line at or after top_line that matches, or 0. A hit moves top_line
// to it and sets hit_start and hit_length; a line that matches the first block
// only puts them back to 0 and 1.
int64_t search_lines(const BlockList& blocks);
// The number of the last line before top_line that matches, or 0, by the same rules; a hit
// moves top_line to it and sets hit_start and hit_length.
int64_t search_lines_before(const BlockList& blocks);
// The position just past the leftmost occurrence of block in text, or nothing.
std::optional<size_t> find_block(std::string_view text, std::string_view block);
// Underlines the hit in the top line's text and shows that line on the first text row.
void mark_hit();
void search_reset();
// Span bytes scanned on the calling thread before the rest of a search is shared out among
// threads (tests make it 0).
extern int64_t search_alone_bytes;
