#include "browser/counted.h"
#include "browser/state.h"
int64_t read_number() { return 0; }
int64_t ask_scroll_count() { return 0; }
ListItem scroll_continuous() { return browse.top_item; }
ListItem goto_mark(int) { return browse.top_item; }
