// Counted and continuous scrolling, and the jump between marked lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "containers/list.h"

// Reads up to five digits typed after prompt (already on the message row) and returns their
// value, 0 for Enter alone. The entry ends at Enter or at the key after the fifth digit; any
// other key rings the bell and the prompt is shown again for a new entry.
int64_t read_number(std::string_view prompt);
// The count for '+': prompts, reads it and leaves the direction hint (or rings for a count of
// 0); the caller repaints the whole screen afterwards.
int64_t ask_scroll_count();
// '*': scrolls a line at a time in the direction and at the speed typed, until a key, or the
// end of the buffer. Returns the item at the top of the page.
ListItem scroll_continuous();
// direction 0 backward (Left), 1 forward (Right). Returns the item at the top of the page.
ListItem goto_mark(int direction);
