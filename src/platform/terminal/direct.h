// Scroll flushes written straight to the terminal: the scrolled rows moved by a scroll region
// left in place between steps, and only the changed cells sent, with fewer bytes than ncurses
// spends on them. ncurses is brought in step, by an update whose output is thrown away, only
// before it writes again.
#pragma once
#include <string>
#include <vector>

#include "platform/video.h"

// Works out whether the terminal can be written this way; out_fd is where ncurses writes.
void direct_setup(int out_fd);

// What the presenter shows: the cells the terminal holds, and where each screen row is.
struct DirectView {
  const std::vector<CellRow>* shown;
  std::vector<int> term_row;   // the terminal row of each screen row, -1 when left out
  int cursor_row, cursor_col;  // where the cursor is to end up (terminal row)
  int prev_row, prev_col;      // where the cursor is now
};

// Sends the scrolls and the cells of want that differ from what is shown, and true; false
// (nothing sent) when this flush is for ncurses (no scroll, a scroll it cannot replay, a cell
// it cannot show as one column, or a terminal without the means).
bool direct_send(const std::vector<ScrollOp>& ops, const std::vector<CellRow>& want,
                 const DirectView& v);
// Before ncurses writes again, and before the next frame goes into stdscr: brings its idea of the
// terminal up to stdscr (which holds what direct_send sent) by an update whose output goes nowhere,
// and puts the terminal back where ncurses then believes it is (full scroll region, plain
// attributes, the cursor at row, col). Nothing when direct_send did not run since.
void direct_release(int rows, int row, int col);
