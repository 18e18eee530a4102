// Screen-test support: a fresh program state, a text loaded as the main buffer, a key script,
// and the screen read back as text and attributes.
#pragma once
#include <string>
#include <string_view>

#include "platform/headless/headless.h"

// Every module back to its start values; the layout made for the colour mode (1 or 0).
void program_reset(int colour_mode = 1);
// Writes text to a temporary file, loads it as the main buffer and sets up the browse state
// as start-up does (short_file, status_line, file_loaded).
void load_text(std::string_view text);
// Queues keys: plain characters, and names in angle brackets: <Enter> <Esc> <Up> <Down> <Left>
// <Right> <PgUp> <PgDn> <Home> <End> <Ins> <Del> <F1>..<F12> <Tab> <BS> <Break> <C-x> <A-x>
// <Ctrl2> <Wait:micros>, and <Rows:n> for the terminal taking a height of n rows. A UTF-8
// character is one typed character.
void keys(std::string_view script);
// Runs fn until the program ends or the script runs out; returns how it ended.
template <typename F>
HeadlessExit run_until_end(F fn) {
  try {
    fn();
  } catch (const HeadlessExit& e) {
    return e;
  }
  return HeadlessExit{-1, false};
}
// The screen row as text (code page 437 bytes shown as their ASCII where they have one).
std::string row_text(int row);
// Part of a row.
std::string cells_text(int row, int col, int width);
// Part of a row as UTF-8: each cell's character with its marks, the right halves of wide
// characters left out.
std::string cells_utf8(int row, int col, int width);
int attr_at(int row, int col);
// The screen as it was at key read i (headless.record_screens on); i < 0 counts from the end.
std::string shot_text(int i, int row, int col = 0, int width = 80);
int shot_attr(int i, int row, int col);
const Screenshot& shot(int i);
// The number of bells rung so far.
int bells();
// A path for a scratch file unique to this test.
std::string scratch_path(std::string_view name);
