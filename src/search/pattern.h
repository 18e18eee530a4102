// The search pattern: its prompt, its recall and its analysis into blocks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The wildcard block: it stands for any run of characters between two text blocks.
inline constexpr std::string_view kWildcardBlock = "*";
// The longest entry the prompt takes; typing the last character accepts it.
constexpr size_t kMaxPatternLength = 75;

// An analysed pattern: text blocks alternating with the wildcard block "*", a text block first
// and last, so the count is odd. Empty means there is nothing to search. The caller owns it.
struct BlockList {
  std::vector<std::string> blocks;
  int count() const { return static_cast<int>(blocks.size()); }
};

// The remembered pattern text (at most 75 characters). Emptied by the prompt's keys, set to the
// accepted entry, then replaced by the search command with the normalised blocks.
extern std::string last_pattern;

// Asks for a pattern in the dialog rows and gives its blocks; an empty BlockList when the user
// gave up (Enter on an empty entry) or the entry held no usable word. The caller repaints the
// whole screen afterwards.
BlockList prompt_pattern();
// Told once for each step of an analysis (the prompt shows a dot for each); null tells nobody.
using PatternStep = void (*)();
// One analysis pass over text: the blocks of its words, in order; step is told once per scan
// step (each word, and each blank that does not follow a word).
std::vector<std::string> analyse_pattern(std::string_view text, PatternStep step = nullptr);
// The final blocks of an accepted entry: two passes and the merge of adjacent text blocks; step
// is told of each pass's steps and once before, between and after them.
BlockList normalise_pattern(std::string_view entry, PatternStep step = nullptr);
void pattern_reset();
