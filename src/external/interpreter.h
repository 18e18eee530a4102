// The command interpreter calls.
#pragma once
#include <string>
#include <string_view>

// Runs the command through the interpreter ("-c"); its exit status, or -1 when it cannot start.
int run_command(std::string_view command);
void run_shell();
// The text quoted for the shell so that it is taken as one word.
std::string shell_quote(std::string_view text);
