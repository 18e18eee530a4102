// The message row's word when the browsed file lost bytes under the program: cut short by
// another program, or not readable.
#pragma once
#include <cstddef>
#include <cstdint>

// The number of the last line of the main buffer whose bytes lie wholly before cut, marked or
// not (0: none).
int64_t last_whole_line(size_t cut);
// When the file was cut shorter, or a page could not be read, since the last call: draws the
// page on the screen again (the lost lines empty) and writes the message on the message row;
// true when it did.
bool tell_lost_lines();
// Forgets what was told (a new file).
void lost_lines_reset();
