// The presenter shows the video buffer: on the terminal (ncursesw) or nowhere (headless).
// The terminal presenter draws the screen (80 columns, 25 rows or the terminal's height when
// it is taller) from the top-left corner of /dev/tty, on its alternate screen. On a terminal
// of exactly 24 rows the status row (23) is left out and row 24 shows on the last row; on a
// smaller one a notice asks for a larger terminal, and the screen comes back whole when the
// terminal grows. Each measure of the terminal sets the video buffer's height.
#pragma once
#include <string>

// Sends the cells changed since the last flush, in one batch, with the buffer's scrolls
// replayed as terminal scrolls. Takes the terminal on the first flush after something was
// drawn; until then nothing touches it. Returns false when there is no terminal to show the
// screen on.
bool present_flush();
// Why no terminal can be shown on: "" when one can, else the message the program ends with
// ("Cannot open the terminal", with the reason where TERM is at fault, or "Too few file
// descriptors" when the limit leaves too few to work with). The program asks just
// before it first draws.
std::string present_problem();
// The terminal cannot be taken after all (no descriptor left, the description unreadable):
// ends the program with "ERROR : Cannot open the terminal (why)", status 1.
[[noreturn]] void present_unavailable();
// True when a terminal can be shown on (the tools ask this).
inline bool present_available() { return present_problem().empty(); }
// Measures the terminal without taking it, so the video buffer has its height before the
// first drawing; nothing when there is no terminal.
void present_measure();
// Puts the terminal back as it was found (cooked mode, normal screen, cursor visible).
// Does nothing when the terminal was never taken.
void present_close();
// Forgets what the terminal shows (something else may have written to it): the next flush
// clears it and sends every cell.
void present_repaint();
// The terminal is handed to a child (cooked mode, cursor visible, alternate screen kept, the
// child writing from where the program's cursor is) and taken back afterwards (raw mode);
// the next flush redraws every cell.
void present_suspend();
void present_resume();
