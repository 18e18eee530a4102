// The browse state: which part of the main buffer is on the screen, and whether the screen
// must be repainted.
#pragma once
#include <cstdint>
#include <optional>

#include "containers/list.h"

// The text window's height on the standard 25-row screen.
constexpr int kPageRows = 22;

// Written by the browse loop alone, from what each command gives back (After); page_rows by
// fit_screen_height.
struct BrowseState {
  int64_t top_line = 1;       // number of the line on the first text row
  int page_rows = kPageRows;  // the text window's height; follows the screen's height
  int screen_drawn = 0;       // 0: repaint everything before the next key
  // The browse loop's: n or N left its report on the header or message row, to be put back
  // when the next key comes.
  bool report_left = false;
  // The page keeps to the end of the text as lines arrive, until the next key.
  bool following = false;
};
extern BrowseState browse;

// What a command did to the browse state, given back to the browse loop, which alone writes it.
struct After {
  enum class Screen : uint8_t {
    Keep,     // the repaint flag as it was
    Repaint,  // the screen was overwritten: repaint everything before the next key
    Drawn,    // the command drew (or put back) what it changed: no repaint
  };
  Screen screen = Screen::Keep;
  std::optional<int64_t> top_line;  // the page's new top line, when the command moved it
  bool follow = false;              // the page follows the end of the text from now on
};
inline constexpr After kKeep{};
inline constexpr After kRepaint{After::Screen::Repaint, std::nullopt};
inline constexpr After kDrawn{After::Screen::Drawn, std::nullopt};
// first, then next: what next sets wins, what it keeps is first's.
After then(const After& first, const After& next);
// The page moved to top (and nothing said of the screen).
After moved_to(int64_t top);
// A command's result (as its caller reads it) and what it did to the browse state.
struct Done {
  int result = 1;
  After after;
};

// The item holding line top_line, found from it at once; null when top_line is outside the
// main buffer.
ListItem browse_top_item();

void browse_state_reset();
