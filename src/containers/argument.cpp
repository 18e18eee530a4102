// Arguments.
#include "containers/argument.h"

#include <cstdlib>
#include <new>

#include "core/fatal.h"

// Builds arguments in malloc memory with placement new, so each must end in arg_free, not delete.
Argument* arg_new(int tag, int64_t number, std::string_view text) {
  void* mem = std::malloc(sizeof(Argument));
  if (!mem) fatal_error("Cannot create an argument");
  return new (mem) Argument{tag, number, std::string(text)};
}

Argument* arg_new_int(int64_t value) { return arg_new(kTagInt, value, {}); }
Argument* arg_new_str(std::string_view text) { return arg_new(kTagString, 0, text); }

void arg_free(Argument* arg) {
  if (!arg) return;
  // Releases the string's own storage, which free() alone would leave allocated.
  arg->~Argument();
  std::free(arg);
}
