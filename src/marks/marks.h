// Marks: a marked line holds its marked run as underline sequences ("_", backspace, X) in its
// own text and has flag 1. MARK mode marks one line interactively; unmark_all removes them all.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/state.h"
#include "containers/list.h"

// MARK mode. Gives 1 when a line was marked, 0 otherwise (nothing to mark, aborted, or a
// marked line unmarked), with a repaint asked for unless there was nothing to mark.
Done mark_mode();
// Removes every mark and asks for a repaint.
After unmark_all();
// The text without underline sequences: "_" BS X becomes X, and a lone BS is dropped.
std::string de_mark(std::string_view text);
// Turns the characters at text indexes start .. start + width - 1 into underline sequences
// (never a line feed) and sets the item's flag to 1.
void underline_range(ListItem item, int64_t start, int64_t width);
// The text with the characters start .. start + width - 1 underlined as underline_range does it,
// into out; nothing else is read or changed, so any thread may call it.
void underlined_copy(std::string_view text, int64_t start, int64_t width, std::string& out);
