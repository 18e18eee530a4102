// Searching and search-and-mark.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "browser/state.h"
#include "containers/list.h"
#include "search/pattern.h"

// The search command's record of the last hit: set by search_take, read and put back to 0 and
// 1 by mark_hit.
struct SearchState {
  int64_t hit_start = 0;   // where the first block's match begins in the searched copy
  int64_t hit_length = 1;  // from hit_start to the end of the last block's match
};
extern SearchState search_state;

// A line that matches: its number and where the match lies in its searched copy (in characters).
struct SearchHit {
  int64_t line = 0;
  int64_t start = 0;   // where the first block's match begins
  int64_t length = 1;  // from start to the end of the last block's match
};
// What a scan of the main buffer found; it moves nothing.
struct ScanResult {
  std::optional<SearchHit> hit;
  bool first_block_only = false;  // without a hit: some line held the first block but failed
};

// The S (mark 0) and Ctrl-S (mark 1) command. Gives 0 when it refuses (short file), else 1
// with a repaint asked for when the user gave up at the pattern prompt.
Done search_command(int mark);

enum class SearchAgain {
  Refused,   // no pattern remembered (or a short file): the bell rang
  NotFound,  // the bell rang and "Pattern not found" is on the message row
  Found,     // the hit is shown as S shows it, "Pattern found at line N" on the header row
};
// What n or N did: how it ended, and the page moved to the hit when there was one.
struct SearchAgainDone {
  SearchAgain outcome;
  After after;
};
// n (forward) and N (backward): the next line below the top line, or the last one above it,
// that matches the remembered pattern, shown as S shows a hit, without S's prompt and
// questions. The page stays where it is when nothing is found. What is left on the header
// or message row stays until the browse loop puts it back.
SearchAgainDone search_again(bool forward);
// The first line at or after line `from` that matches.
ScanResult search_lines(const BlockList& blocks, int64_t from);
// Work on a line that matches, done on the thread that found it while other threads scan on:
// it may read the line (item) and write only its own out, a text handed to the take.
using PrepareHit = std::function<void(const SearchHit&, ListItem item, std::string& out)>;
// Work on a line that matches, done on the calling thread in file order, with the text prepared.
using TakeHit = std::function<void(const SearchHit&, std::string_view prepared)>;
// Every line at or after line `from` that matches, in file order, each as search_lines would
// find it from the line after the one before: prepared, then taken (take may change the lines
// it is given, not later ones). Gives whether a line after the last match (or any, without one)
// held the first block only. The lines are scanned a round of chunks at a time, shared out
// among threads.
bool search_lines_each(const BlockList& blocks, int64_t from, const PrepareHit& prepare,
                       const TakeHit& take);
// The last line before line `before` that matches, by the same rules.
ScanResult search_lines_before(const BlockList& blocks, int64_t before);
// Takes a scan's result into search_state: a hit's columns, or 0 and 1 when a line held the
// first block only. Gives the hit's line, or 0; the caller moves the page.
int64_t search_take(const ScanResult& scan);
// The position just past the leftmost occurrence of block in text, or nothing.
std::optional<size_t> find_block(std::string_view text, std::string_view block);
// Underlines the hit in item's text and shows the line on the first text row (item is the
// page's top line).
void mark_hit(ListItem item);
void search_reset();
// Span bytes scanned on the calling thread before the rest of a search is shared out among
// threads (tests make it 0).
extern int64_t search_alone_bytes;
// Tests: called just before a line found through the file's bytes is judged, with its number
// (they cut the file there, as another program may at any moment); null otherwise.
extern void (*search_candidate_hook)(int64_t line);
