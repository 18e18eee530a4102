// Page display and scrolling: the page of page_rows lines (22 on the standard screen) from
// top_line, moved by line, page, top and end.
#pragma once
#include <cstdint>

#include "browser/state.h"
#include "containers/list.h"
#include "screen/keys.h"

// Called after each text line is drawn, with the item and the screen row it is on (a search
// paints its matches there); none by default.
using LinePainter = void (*)(ListItem item, int row);
void set_line_painter(LinePainter painter);

// The line a page drawn from top starts at: top, or the first line when top is 1 or less, the
// file is short or the buffer has no line top (an empty buffer keeps top).
int64_t shown_top(int64_t top);
// Shows the page that starts at shown_top(top) in the text window, from the window's cursor on;
// callers blank the window first. Gives that top line.
int64_t draw_page(int64_t top);
// Moves the page at top for Up, Down (by count lines), PgUp, PgDn, Home or End, redraws what
// changed and writes the position report. Gives the new top line; any other key, or a short
// file, changes nothing.
int64_t scroll_by_key(KeyCode key, int64_t count, int64_t top);
// The top line the key moves a page of page_rows lines at top_line to, in a buffer of
// line_count lines of at least a page; top_line itself when the key cannot move it.
int64_t page_target(KeyCode key, int64_t top_line, int64_t count, int64_t line_count,
                    int64_t page_rows = kPageRows);
// Hardware scroll of the text window by one row; nothing when count is above 1.
void scroll_window_up(int64_t count);
void scroll_window_down(int64_t count);
