// The environment variables as the program reads them (an empty value counts as unset).
#pragma once
#include <string>

// 0 when the variable is unset or empty; otherwise value gets it and the result is 1.
int copy_env(std::string& value, const char* name);
