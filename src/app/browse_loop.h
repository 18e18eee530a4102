// The browse loop: the one main loop of the program, with the browse-mode key table.
#pragma once

#include "browser/state.h"

// Keeps the screen painted, polls the keyboard and runs the command of each browse key.
// Ends only through a command that ends the program, or Ctrl-Break.
[[noreturn]] void browse_loop();
// What a command did, put into the browse state (the repaint flag, the top line): the loop's
// one writer of them, after each command it runs.
void browse_apply(const After& after);
