// The browse state: which part of the main buffer is on the screen, and whether the screen
// must be repainted.
#pragma once
#include <cstdint>

#include "containers/list.h"

// The text window's height on the standard 25-row screen.
constexpr int kPageRows = 22;

// Written by the browse commands that move the page; screen_drawn by every command that
// overwrites or restores the screen.
struct BrowseState {
  int64_t top_line = 1;       // number of the line on the first text row
  int page_rows = kPageRows;  // the text window's height; follows the screen's height
  int screen_drawn = 0;       // 0: repaint everything before the next key
  // The browse loop's: n or N left its report on the header or message row, to be put back
  // when the next key comes.
  bool report_left = false;
};
extern BrowseState browse;

// The item holding line top_line, found from it at once; null when top_line is outside the
// main buffer.
ListItem browse_top_item();

void browse_state_reset();
