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
void loader_reset();

// After the load of a compressed file: the message row's word until the next key when the file
// was damaged or its text passed the limit ("" when there is nothing to say).
std::string load_notice();
// True when a compressed file was damaged before this many lines of its text were read whole
// (start-up then reports the file as not legal).
bool load_damaged_within(int64_t lines);
