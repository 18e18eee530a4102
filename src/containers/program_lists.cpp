// Making the program-wide containers (the main buffer and the two stacks) anew.
#include "containers/program_lists.h"

#include "containers/list.h"
#include "containers/stack.h"
#include "core/settings.h"

void program_lists_reset() {
  if (main_buffer) list_free(main_buffer);
  if (scratch_stack) stack_free(scratch_stack);
  if (block_stack) stack_free(block_stack);
  main_buffer = list_new();
  scratch_stack = stack_new();
  block_stack = stack_new();
}
