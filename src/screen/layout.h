// The screen layout: the eight fixed windows, the highlight attributes, and the colour toggles.
#pragma once

#include "screen/window.h"

// Made by layout_init; the text window's colours and highlight_attr change only with F3 and F4.
// The rows given are those of the standard 25-row screen; on a taller one the screen window,
// the text window, the status row and the message row follow the height (layout_fit_height).
extern Window* screen_window;     // rows 0-24: the whole screen
extern Window* header_window;     // row 0
extern Window* text_window;       // rows 1-22: every row between the header and the status row
extern Window* status_window;     // row 23: the second-to-last row
extern Window* message_window;    // row 24: the last row
extern Window* dialog_window;     // rows 1-10
extern Window* page_window;       // rows 1-21
extern Window* page_rule_window;  // row 22
extern int highlight_attr;
extern int menu_highlight_attr;

void layout_init();
// Moves the rows of the screen, text, status and message windows to the video buffer's height;
// their colours and cursors stay. The boxes, prompts and help pages keep their rows.
void layout_fit_height();
// F3 and F4 on a colour screen: the text window's next background or foreground colour; 1 when
// it changed (the screen must be repainted), 0 after the bell on a black-and-white one.
int toggle_text_background();
int toggle_text_foreground();
// Frees the windows (tests start each case from a fresh layout).
void layout_reset();
