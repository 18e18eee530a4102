// The browse loop: the one main loop of the program, with the browse-mode key table.
#pragma once

// Keeps the screen painted, polls the keyboard and runs the command of each browse key.
// Ends only through a command that ends the program, or Ctrl-Break.
[[noreturn]] void browse_loop();
