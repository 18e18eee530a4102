// The search pattern: its prompt, its recall and its analysis into blocks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Text blocks alternating with the wildcard block "*"; empty means nothing to search.
struct BlockList {
  std::vector<std::string> blocks;
  int count() const { return static_cast<int>(blocks.size()); }
};

// The remembered pattern text (at most 75 characters).
extern std::string last_pattern;

BlockList prompt_pattern();
std::vector<std::string> analyse_pattern(std::string_view text);
BlockList normalise_pattern(std::string_view entry);
void pattern_reset();
