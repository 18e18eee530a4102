// Counted and continuous scrolling, and the jump between marks.
#pragma once
#include <cstdint>

#include "containers/list.h"

int64_t read_number();
int64_t ask_scroll_count();
ListItem scroll_continuous();
// direction 0 backward (Left), 1 forward (Right).
ListItem goto_mark(int direction);
