// The loader: turns the raw bytes of a text file into display lines of at most 79 columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How far a load has come: done of total bytes, or, when the size is not known (total 0), lines
// read so far. It is told only once a load has taken a third of a second, then at most four
// times a second, and once more at the end (done = total) when it was told before.
using LoadProgress = void (*)(size_t done, size_t total, int64_t lines);

// Reads settings.file_name into the main buffer, telling progress how far it has come (nobody
// when it is null). Returns 0 when the file cannot be opened or is not a legal text file, 1
// otherwise.
int load_file(LoadProgress progress = nullptr);
// The open document made anew (document_reset) and the tests' settings of the loader undone.
void loader_reset();
