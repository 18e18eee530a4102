// The pager's regular-expression search: / and ? (and their repeat) move the page to the next
// file line that matches, and every match on the screen is shown in the search highlight
// colour until the next search.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "browser/state.h"
#include "containers/list.h"
#include "search/regex.h"

// What a pager command did: the browse state's change, and whether it left a message on the
// message row (or the header) for the browse loop to put back at the next key.
struct PagerDone {
  After after;
  bool message_left = false;
};

// The search's own record: the last pattern, its direction, the patterns typed since the
// program started, and the file line of the last hit.
struct PagerSearchState {
  std::optional<Regex> regex;
  bool forward = true;
  std::vector<std::string> history;
  int64_t last_hit = 0;  // the display item the last hit starts on
};
extern PagerSearchState pager_search;

// / (forward) and ? (backward): the pattern on the message row (an empty one searches again
// for the last), then the search. A pattern that does not compile shows the library's message.
PagerDone regex_search_command(bool forward);
// n (same_direction) and N: the last pattern again; the bell alone when there is none yet.
PagerDone regex_search_again(bool same_direction);
// Paints the matches of the last pattern on item's display line at screen row `row` (the
// browser's line painter).
void paint_matches(ListItem item, int row);
// The page's rows shown again with the matches painted (after a search moved nothing).
void repaint_matches();
// The main buffer changed (the filter went on or off): the last hit and the lines kept for
// painting belong to the old one.
void pager_search_new_buffer();
void pager_search_reset();
