// LocalStack.
#include "containers/stack.h"

#include <cstdlib>
#include <new>

#include "core/fatal.h"

LocalStack* stack_new() {
  void* mem = std::malloc(sizeof(LocalStack));
  if (!mem) fatal_error("Cannot create local stack");
  // LocalStack has no destructor work to do, so stack_free can give the block straight back with
  // std::free.
  return new (mem) LocalStack{0, nullptr};
}

void stack_free(LocalStack* stack) {
  // stack_pop frees the StackItem but not its Argument, and reads top unchecked, hence arg_free
  // and the test here.
  while (stack->count > 0 && stack->top)
    arg_free(stack_pop(stack));
  std::free(stack);
}

StackItem* stack_item_new(Argument* arg, StackItem* next) {
  void* mem = std::malloc(sizeof(StackItem));
  if (!mem) fatal_error("Cannot instantiate a stack item");
  return new (mem) StackItem{arg, next};
}

int stack_push(Argument* arg, LocalStack* stack) {
  // The old top becomes the new item's next before top is overwritten, which keeps the items below
  // linked.
  stack->top = stack_item_new(arg, stack->top);
  ++stack->count;
  return 1;
}

int stack_push_int(int64_t value, LocalStack* stack) {
  return stack_push(arg_new_int(value), stack);
}

int stack_push_str(std::string_view text, LocalStack* stack) {
  return stack_push(arg_new_str(text), stack);
}

Argument* stack_pop(LocalStack* stack) {
  StackItem* item = stack->top;
  stack->top = item->next;
  --stack->count;
  // Read before the item is freed; the Argument itself passes to the caller, who must free it.
  Argument* arg = item->arg;
  std::free(item);
  return arg;
}

int64_t stack_pop_int(LocalStack* stack) {
  if (stack->count <= 0 || !stack->top) return 0;
  if (stack->top->arg->tag == kTagString) return 0;  // left on top, unchanged
  Argument* arg = stack_pop(stack);
  int64_t value = arg->number;
  arg_free(arg);
  return value;
}

std::string stack_pop_str(LocalStack* stack) {
  if (stack->count <= 0 || !stack->top) return std::string();
  if (stack->top->arg->tag == kTagInt) return std::string();  // left on top, unchanged
  Argument* arg = stack_pop(stack);
  // Moved out first, since arg_free ends the Argument that holds the string.
  std::string text = std::move(arg->text);
  arg_free(arg);
  return text;
}
