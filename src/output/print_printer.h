// Print to the printer: the chosen block and a form feed go to the temporary file, which the
// print command "lp" gets through the command interpreter; the file is deleted afterwards.
#pragma once

#include "browser/state.h"

// Gives 0 (after the bell) when the main buffer is empty, else 1 with a repaint asked for.
Done print_to_printer();
