// Quit and shutdown.
#pragma once

// 0 when the user went back (the quit menu put back what it covered); otherwise the program
// ends.
int quit_command();
// Ends the program at once, as the quit menu's "Quit" does: nothing is saved.
[[noreturn]] void quit_at_once();
int save_buffer();
int discard_buffer();
