// Start-up: the command line, the environment checks and the steps up to the browse loop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "loader/loader.h"
#include "paths/path.h"

// The program: never returns (the browse loop ends the program).
int qs_main(int argc, char** argv);
void startup_reset();

// "== Quillscroll 2.00 == File : <name> == Lines : <count> " and "=" to column 79: exactly 80
// columns; "<count>+" while the text is still growing (its load goes on). A name too long for
// that is shortened from the left, "..." in front of what is kept; control bytes in the name
// show as "?".
std::string make_status_line(std::string_view file_name, int64_t line_count,
                             bool growing = false);
// The help file: "help.qs" in the first PATH entry that has it, else next to the running program
// when it is there, else "help.qs" in the current directory.
std::string find_help_file();
// The box " LOADING FILE: PLEASE WAIT" (frame on rows 2-8, columns 1-29), left on the screen.
void loading_box();
// Shows a load's progress in the loading box: a bar on its bottom inside row that grows to 27
// cells, or, when the size is not known, " <n> lines read" there.
void loading_bar(size_t done, size_t total, int64_t lines);
// What start-up tells of the load: the loading bar, or nobody on a quiet start.
LoadProgress start_progress();
// The printer's temporary file: "qst000.t" in the directory QST names, else in the current one.
std::string temp_file_name();
