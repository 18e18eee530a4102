#include "output/print_file.h"
std::string last_file_name;
int print_to_file() { return 0; }
std::string& prompt_file_name() { return last_file_name; }
void print_file_reset() { last_file_name.clear(); }
