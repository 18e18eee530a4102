// Page display and scrolling: the page of page_rows lines (22 on the standard screen) from
// top_line, moved by line, page, top and end.
#pragma once
#include <cstdint>

#include "browser/state.h"
#include "containers/list.h"
#include "screen/keys.h"

// Shows the page that starts at top_line (at the first line when top_line is 1 or the file is
// short) in the text window, from the window's cursor on; callers blank the window first.
void draw_page();
// Moves the page for Up, Down (by count lines), PgUp, PgDn, Home or End, redraws what changed
// and writes the position report. Returns the item now at the top (browse_top_item());
// any other key, or a short file, changes nothing.
ListItem scroll_by_key(KeyCode key, int64_t count);
// The top line the key moves a page of page_rows lines at top_line to, in a buffer of
// line_count lines of at least a page; top_line itself when the key cannot move it.
int64_t page_target(KeyCode key, int64_t top_line, int64_t count, int64_t line_count,
                    int64_t page_rows = kPageRows);
// Hardware scroll of the text window by one row; nothing when count is above 1.
void scroll_window_up(int64_t count);
void scroll_window_down(int64_t count);
