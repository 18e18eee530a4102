// Print to file: the output file name prompt and the F command.
#pragma once
#include <string>

#include "browser/state.h"

// The remembered output file name (at most 50 characters), offered again by Ctrl-R; emptied by
// any other first key at the prompt and set to every accepted name.
extern std::string last_file_name;

// Asks for an output file, lets the user choose a block and writes it. Gives 0 (after the
// bell) when the main buffer is empty, else 1 with a repaint asked for.
Done print_to_file();
// The name prompt; gives last_file_name, empty when the user gave up. The caller repaints the
// whole screen afterwards.
std::string& prompt_file_name();
void print_file_reset();
