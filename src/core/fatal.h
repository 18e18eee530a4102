// The fatal-error exit, shared by every layer.
#pragma once
#include <string_view>

// Clears the screen in the current attribute, homes the cursor, restores the terminal, writes
// "ERROR : " and the message and a new line to standard output and ends with status 1.
[[noreturn]] void fatal_error(std::string_view message);
// Keeps a reserve of memory for the way out and makes a std::bad_alloc that nothing catches end
// the program through fatal_error("Out of String Space") instead of an abort. The program's
// entry calls it first.
void fatal_install_memory_exit();
