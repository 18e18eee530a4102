// The shell command.
#pragma once

#include "browser/state.h"

// Runs the command interpreter on a blanked screen; asks for a repaint.
After dos_shell();
