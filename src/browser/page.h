// Page display and scrolling.
#pragma once
#include <cstdint>

#include "containers/list.h"
#include "screen/keys.h"

void draw_page();
ListItem scroll_by_key(KeyCode key, int64_t count);
void scroll_window_up(int64_t count);
void scroll_window_down(int64_t count);
