// Screen-test support for the menus, the quit command and the external commands: the shared
// strings, a main buffer of numbered lines, a patterned screen to see what a command covered,
// and checks of what the neighbouring commands do in this build.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "browser/frame.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "help/shared_strings.h"
#include "platform/video.h"
#include "support/harness.h"

namespace menus_test {

inline const char* const kWords[] = {"HELP", "PRINT", "BROWSE", "SEARCH", "MARK",
                                     "DOS",  "EDIT",  "QUIT",   "INFO"};

inline void fill_shared_strings() {
  shared.menu_words.assign(std::begin(kWords), std::end(kWords));
  shared.menu_bar.clear();
  for (const char* w : kWords)
    shared.menu_bar += std::string("  ") + w;
  shared.hint_line =
      "== Press \"Ins\" for Menu, \"Esc\" to Quit, \"F1\" for Help " + std::string(26, '=');
  shared.break_text = "Quillscroll Terminated with Ctrl-Break";
  shared.return_text = "Press any key to return to Quillscroll";
  shared.help_pages.clear();
  for (const char* w : kWords)
    shared.help_pages.push_back(std::string("\nHelp on ") + w + "\n");
}

// The cell the patterned screen holds at (row, col): letters in many attributes.
inline Cell pattern_cell(int row, int col) {
  const auto ch = static_cast<uint8_t>('A' + (row * 3 + col) % 26);
  const auto attr = static_cast<uint8_t>(((row % 7) << 4) | (col % 15 + 1));
  return Cell{cp437_glyph(ch), attr};
}

inline void draw_pattern(int top = 0, int bottom = kScreenRows - 1) {
  for (int r = top; r <= bottom; ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      Cell cell = pattern_cell(r, c);
      video_put(r, c, cp437_byte(cell.glyph), cell.attr);
    }
}

inline Screenshot screen_now() {
  Screenshot s{};
  s.cells = video.cells;
  s.cursor_row = video.cursor_row;
  s.cursor_col = video.cursor_col;
  s.cursor_start = video.cursor_start;
  s.cursor_end = video.cursor_end;
  return s;
}

// The first cell in rows top..bottom where the two screens differ, as "row,col", or "".
inline std::string first_difference(const Screenshot& a, const Screenshot& b, int top, int bottom) {
  for (int r = top; r <= bottom; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      if (a.cells[r][c].glyph != b.cells[r][c].glyph || a.cells[r][c].attr != b.cells[r][c].attr)
        return std::to_string(r) + "," + std::to_string(c);
  return "";
}

// What the neighbouring commands do in this build (some are placeholders until they are merged).
struct Neighbours {
  bool restore_header = false;  // writes hint_line on the header row
  bool help_page = false;       // shows a help page and waits for a key
};
inline Neighbours neighbours;

inline void probe_neighbours() {
  video_reset();
  restore_header();
  neighbours.restore_header = row_text(0) == shared.hint_line;
  headless.keys.clear();
  headless_push_word(' ');
  show_help_page(0);
  neighbours.help_page = headless.keys.empty();
  headless.keys.clear();
  headless.out.clear();
  video_reset();
}

// A fresh program with `lines` numbered lines browsed from line 1, a patterned screen, and the
// screen recorded at every key read.
inline void menu_setup(int colour_mode = 1, int lines = 30) {
  program_reset(colour_mode);
  fill_shared_strings();
  probe_neighbours();
  for (int i = 1; i <= lines; ++i)
    list_append(arg_new_str("line " + std::to_string(i) + "\n"), 0, doc.lines);
  doc.line_count = lines;
  doc.short_file = lines < 23 ? 1 : 0;
  doc.loaded = 1;
  doc.status_line = std::string(80, '=');
  browse.top_line = 1;
  browse.screen_drawn = 1;
  draw_pattern();
  headless.record_screens = true;
  headless.screens.clear();
}

}  // namespace menus_test
