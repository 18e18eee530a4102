// Arguments: tagged values (an integer or an owned string) carried by the lists and stacks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kTagInt = 0;
constexpr int kTagString = 1;

struct Argument {
  int tag;           // kTagInt or kTagString
  int64_t number;    // the value of an integer Argument
  std::string text;  // the string an Argument of tag 1 owns
};

// Ends the program with "Cannot create an argument" when there is no memory for the record.
Argument* arg_new(int tag, int64_t number, std::string_view text);
Argument* arg_new_int(int64_t value);
// The Argument owns a copy; the caller keeps its own string.
Argument* arg_new_str(std::string_view text);
void arg_free(Argument* arg);
