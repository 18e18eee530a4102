// Print to file.
#pragma once
#include <string>

extern std::string last_file_name;

int print_to_file();
std::string& prompt_file_name();
void print_file_reset();
