#include "external/interpreter.h"
int run_command(std::string_view) { return -1; }
void run_shell() {}
std::string shell_quote(std::string_view text) { return std::string(text); }
