// Shared by the loader's own files and its tests.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/loader_rules.h"

struct List;

namespace loader {

// Appends the piece as a line the list owns; "Out of String Space" when it cannot be copied.
void store_line(List* list, const Piece& pc);
// Tests: the copy after this many more copies fails as when memory runs out (-1: none fails).
extern int64_t copies_until_failure;
// The clock of the progress bar (tests put a fake one in) and how often the load reports.
extern int64_t (*progress_clock)();
extern size_t report_every;

}  // namespace loader
