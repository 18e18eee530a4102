#include "search/search.h"
SearchState search_state;
int search_command(int) { return 0; }
int64_t search_lines(const BlockList&) { return 0; }
std::optional<size_t> find_block(std::string_view, std::string_view) { return std::nullopt; }
void mark_hit() {}
void search_reset() { search_state = SearchState{}; }
