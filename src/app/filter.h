// The filter (&pattern): a view of the file lines that match, put in the main buffer's place
// while it is on, so that paging, the position report, the searches, MARK and the blocks F and
// P write all work within the lines shown; & with an empty pattern shows every line again, with
// the marks made meanwhile.
#pragma once
#include <cstdint>

#include "app/commands.h"

struct List;

// &: prompts for the pattern and shows only the file lines that match (an empty view, with a
// message, when none does), or every line again for an empty pattern.
CommandResult filter_command();
bool filter_active();
// The whole text while the filter is on (else the main buffer).
List* filter_whole();
// The item of the whole text that item n of the main buffer shows (n itself with no filter).
int64_t unfiltered_item(int64_t n);
// The main buffer's item that shows file line k of the whole text, or the first shown after it
// (0 when none is).
int64_t filtered_item_of_file_line(int64_t k);
// The whole text back in the main buffer (the program's end, tests).
void filter_reset();
