// The fatal-error exit, shared by every layer.
#pragma once
#include <string_view>

// Clears the screen in the current attribute, homes the cursor, restores the terminal, writes
// "ERROR : " and the message and a new line to standard output and ends with status 1.
[[noreturn]] void fatal_error(std::string_view message);
