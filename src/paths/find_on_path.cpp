#include "paths/find_on_path.h"
int find_on_path(std::string&, std::string_view) { return 0; }
std::string current_drive() { return ""; }
