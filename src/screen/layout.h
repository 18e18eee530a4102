// The screen layout: the eight fixed windows, the highlight attributes, and the colour toggles.
#pragma once

#include "screen/window.h"

// Made by layout_init; the text window's colours and highlight_attr change only with F3 and F4.
extern Window* screen_window;     // rows 0-24
extern Window* header_window;     // row 0
extern Window* text_window;       // rows 1-22
extern Window* status_window;     // row 23
extern Window* message_window;    // row 24
extern Window* dialog_window;     // rows 1-10
extern Window* page_window;       // rows 1-21
extern Window* page_rule_window;  // row 22
extern int highlight_attr;
extern int menu_highlight_attr;

void layout_init();
void toggle_text_background();
void toggle_text_foreground();
// Frees the windows (tests start each case from a fresh layout).
void layout_reset();
