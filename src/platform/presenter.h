// The presenter shows the video buffer: on the terminal (ncursesw) or nowhere (headless).
#pragma once

// Sends the cells changed since the last flush. Opens the terminal on the first flush after
// something was drawn. Returns false when there is no terminal to show the screen on.
bool present_flush();
// True when a terminal can be opened (the program checks this before its first drawing).
bool present_available();
// Puts the terminal back as it was found (cooked mode, normal screen, cursor visible).
// Does nothing when the terminal was never taken.
void present_close();
// The terminal is handed to a child (cooked mode, cursor visible, alternate screen kept) and
// taken back afterwards; the next flush redraws every cell.
void present_suspend();
void present_resume();
