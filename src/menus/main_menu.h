// The main menu bar.
#pragma once

#include "browser/state.h"

// Runs the menu until a command closes it; gives that command's result (1) and what the commands
// run from it did, one after the other.
Done main_menu();
