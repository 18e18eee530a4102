// Searching and search-and-mark.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "search/pattern.h"

// Set by search_lines, read and reset by mark_hit.
struct SearchState {
  int64_t hit_start = 0;
  int64_t hit_length = 1;
};
extern SearchState search_state;

int search_command(int mark);
int64_t search_lines(const BlockList& blocks);
// The position just past the leftmost occurrence of block in text, or nothing.
std::optional<size_t> find_block(std::string_view text, std::string_view block);
void mark_hit();
void search_reset();
