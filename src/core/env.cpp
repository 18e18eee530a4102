// The environment variables as the program reads them.
#include "core/env.h"

#include "platform/environment.h"

int copy_env(std::string& value, const char* name) {
  const char* v = env_value(name);
  if (!v) return 0;
  value = v;
  return 1;
}
