// Following the terminal's height while a mode waits for a key: the modes on the screen, bottom
// first, each drawn again at the new height as soon as the height changes.
#pragma once
#include <functional>

// A mode on the screen for as long as it lives (MARK mode, a box, a menu, a prompt). When the
// height changes while it is there, the browse screen is drawn again whole at the new height,
// then each mode's redraw, bottom first; the keep_rows rows from the top that the modes drew
// (a box, a banner, a prompt in the dialog rows) are put back as they were, and with them the
// cursor when it was there. redraw, when given, draws the mode's own parts below those rows
// (a page of its own, the chosen block, the message row, the cursor).
class ScreenLayer {
 public:
  explicit ScreenLayer(int keep_rows, std::function<void()> redraw = {});
  ~ScreenLayer();
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

  int keep_rows;
  std::function<void()> redraw;
};

// What a prompt in the dialog rows keeps: the header, the dialog rows and the rule under them
// (an error box drawn there too).
constexpr int kDialogKeepRows = 11;

// The browse screen at the screen's height now, laid out again and drawn whole: set by the
// browse loop. Without it nothing is followed (the change waits for whoever lays out next).
void set_screen_base(void (*redraw)());
// When the height changed and a mode is on the screen: draws every layer again as above and
// gives true. Called by key_waiting and read_key, so every mode that waits for a key follows.
bool follow_height();
// True while some mode is on the screen (read_key then waits in polls, to see a resize).
bool screen_layers_active();
// While one lives, a change of height is left for later: the screen shows what a child wrote,
// not the program's cells.
class HeightHold {
 public:
  HeightHold();
  ~HeightHold();
  HeightHold(const HeightHold&) = delete;
  HeightHold& operator=(const HeightHold&) = delete;
};
// Back to no layers and no base (tests).
void screen_follow_reset();
