// Print to file: the output file name prompt and the F command.
#pragma once
#include <string>

// The remembered output file name (at most 50 characters), offered again by Ctrl-R; emptied by
// any other first key at the prompt and set to every accepted name.
extern std::string last_file_name;

// Asks for an output file, lets the user choose a block and writes it. Returns 0 (after the
// bell) when the main buffer is empty, else 1.
int print_to_file();
// The name prompt; gives last_file_name, empty when the user gave up. Sets screen_drawn to 0.
std::string& prompt_file_name();
void print_file_reset();
