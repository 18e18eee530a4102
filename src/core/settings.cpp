// The global settings and the program-wide containers.
#include "app/settings.h"

#include "containers/list.h"
#include "containers/stack.h"

Settings settings;
List* main_buffer = nullptr;
LocalStack* scratch_stack = nullptr;
LocalStack* block_stack = nullptr;

void settings_reset() {
  settings = Settings{};
  if (main_buffer) list_free(main_buffer);
  if (scratch_stack) stack_free(scratch_stack);
  if (block_stack) stack_free(block_stack);
  main_buffer = list_new();
  scratch_stack = stack_new();
  block_stack = stack_new();
}
