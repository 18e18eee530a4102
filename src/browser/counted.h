// Counted and continuous scrolling, and the jump between marked lines.
#pragma once
#include <cstdint>
#include <string_view>

// Reads up to five digits typed after prompt (already on the message row) and returns their
// value, 0 for Enter alone. The entry ends at Enter or at the key after the fifth digit; any
// other key rings the bell and the prompt is shown again for a new entry.
int64_t read_number(std::string_view prompt);
// The count for '+': prompts, reads it and leaves the direction hint (or rings for a count of
// 0); the caller repaints the whole screen afterwards.
int64_t ask_scroll_count();
// "Press Up or Down Arrow Key" on the blanked message row.
void show_direction_hint();
// '*': scrolls the page at top a line at a time in the direction and at the speed typed, until
// a key, or the end of the buffer. Gives the new top line.
int64_t scroll_continuous(int64_t top);
// The page at top to the marked line nearest before it (direction 0, Left) or after it (1,
// Right). Gives the new top line.
int64_t goto_mark(int direction, int64_t top);
