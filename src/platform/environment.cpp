// The environment variables: getenv, with an empty value taken as unset.
#include "platform/environment.h"

#include <cstdlib>

const char* env_value(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}
