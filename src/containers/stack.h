// LocalStack: a counted stack of Arguments, used to hand strings from one step to the next.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "containers/argument.h"

struct StackItem {
  Argument* arg;
  StackItem* next;  // the item below, null at the bottom
};

struct LocalStack {
  int64_t count;
  StackItem* top;
};

LocalStack* stack_new();
// Frees the stack with every item and Argument still on it.
void stack_free(LocalStack* stack);
StackItem* stack_item_new(Argument* arg, StackItem* next);
int stack_push(Argument* arg, LocalStack* stack);
int stack_push_int(int64_t value, LocalStack* stack);
int stack_push_str(std::string_view text, LocalStack* stack);
// The stack must not be empty.
Argument* stack_pop(LocalStack* stack);
// 0 for an empty stack or a string on top (which stays there); otherwise the integer.
int64_t stack_pop_int(LocalStack* stack);
// "" for an empty stack or an integer on top (which stays there); otherwise the string.
std::string stack_pop_str(LocalStack* stack);
