// Marks: underline sequences in a line's own text plus its flag; MARK mode and unmarking.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "containers/list.h"

int mark_mode();
int unmark_all();
std::string de_mark(std::string_view text);
void underline_range(ListItem item, int64_t start, int64_t width);
