#include "browser/page.h"
#include "browser/state.h"
void draw_page() {}
ListItem scroll_by_key(KeyCode, int64_t) { return browse.top_item; }
void scroll_window_up(int64_t) {}
void scroll_window_down(int64_t) {}
