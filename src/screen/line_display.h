// Screen save and restore, and the line display that shows a text line in a window with its
// overstrike-underlined runs.
#pragma once
#include <string_view>
#include <vector>

#include "platform/video.h"
#include "screen/window.h"

struct SavedArea {
  int top, left, right, bottom;
  std::vector<Cell> cells;  // row by row, left to right
};

// Copies the cells of the rectangle; "Window won't fit on Screen" when it leaves the screen.
SavedArea* screen_save(int top, int left, int right, int bottom);
// Writes the cells back and frees the area. The cursor and the attribute are not touched.
void screen_restore(SavedArea* area);
// The attribute of underlined characters for the colour mode.
int underline_attr();
// Shows the line at the window's cursor, wrapping at its right edge and scrolling at its bottom.
// Returns 0 (drawing nothing) for a window that is not ready or an empty line, else 1.
int window_show_line(Window* w, std::string_view s);
