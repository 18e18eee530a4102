// The environment variables, read by one rule: a variable set to an empty value is the same as
// one that is not set.
#pragma once

// The variable's value, or nullptr when it is unset or empty.
const char* env_value(const char* name);
