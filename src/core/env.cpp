// The environment variables as the program reads them.
#include "core/env.h"

#include <cstdlib>

int copy_env(std::string& value, const char* name) {
  const char* v = std::getenv(name);
  if (!v) return 0;
  value = v;
  return 1;
}

const char* env_nonempty(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}
