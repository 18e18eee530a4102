// Making the program-wide stacks anew.
#include "containers/program_lists.h"

#include "containers/stack.h"
#include "core/settings.h"

void program_lists_reset() {
  if (scratch_stack) stack_free(scratch_stack);
  if (block_stack) stack_free(block_stack);
  // stack_free gets the pointer by value, so a freed stack's global dangles until reassigned here.
  scratch_stack = stack_new();
  block_stack = stack_new();
}
