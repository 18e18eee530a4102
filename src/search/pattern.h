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
// gave up (Enter on an empty entry) or the entry held no usable word. Leaves screen_drawn at 0.
BlockList prompt_pattern();
// One analysis pass over text: the blocks of its words, in order. Writes one progress dot per
// scan step.
std::vector<std::string> analyse_pattern(std::string_view text);
// The final blocks of an accepted entry: two passes and the merge of adjacent text blocks.
BlockList normalise_pattern(std::string_view entry);
// The same blocks, without the progress dots (for a search that shows no prompt).
BlockList pattern_blocks(std::string_view entry);
void pattern_reset();
