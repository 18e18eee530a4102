// The environment variables as the program reads them.
#pragma once
#include <string>

// 0 when the variable is not set; otherwise value gets it (empty or not) and the result is 1.
int copy_env(std::string& value, const char* name);
// The variable's value, or nullptr when it is unset or empty (an empty name names no program).
const char* env_nonempty(const char* name);
