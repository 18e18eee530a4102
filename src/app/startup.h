// Start-up: the command line, the environment checks and the steps up to the browse loop.
#pragma once
#include "paths/path.h"

// Set by start-up: the browsed file's Path and the directory current at start-up.
extern Path* fil_path;
extern Path* cur_dir_path;

// The program: never returns (the browse loop ends the program).
int qs_main(int argc, char** argv);
void startup_reset();
