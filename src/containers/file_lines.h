// The file's own line numbers over a list of display lines: which file line each item belongs
// to, and the item each file line starts at, from a sampled table built as it is needed.
#pragma once
#include <cstdint>

struct List;

// The file line that item n (1..count) belongs to; 0 outside the list.
int64_t file_line_of(List* list, int64_t n);
// The item that file line k (from 1) starts at; 0 when the list has no such file line.
int64_t item_of_file_line(List* list, int64_t k);
// How many file lines the list holds.
int64_t file_line_count(List* list);
// Takes the table at most `items` items further; true once it covers the whole list (an idle
// caller builds it a step at a time so that a later look-up is quick).
bool file_lines_build(List* list, int64_t items);
