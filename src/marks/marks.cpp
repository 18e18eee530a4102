#include "marks/marks.h"
int mark_mode() { return 0; }
int unmark_all() { return 1; }
std::string de_mark(std::string_view text) { return std::string(text); }
void underline_range(ListItem, int64_t, int64_t) {}
