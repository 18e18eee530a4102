// The loader: turns the raw bytes of a text file into display lines of at most 79 columns.
#pragma once

// Reads settings.file_name into the main buffer. Returns 0 when the file cannot be opened or is
// not a legal text file, 1 otherwise.
int load_file();
void loader_reset();
