#include "search/pattern.h"
std::string last_pattern;
BlockList prompt_pattern() { return {}; }
std::vector<std::string> analyse_pattern(std::string_view) { return {}; }
BlockList normalise_pattern(std::string_view) { return {}; }
void pattern_reset() { last_pattern.clear(); }
