/*
 * Each command returns a fixed number at once and touches no state.
 */
#include "app/quit.h"
int quit_command() { return 0; }
int save_buffer() { return 1; }
int discard_buffer() { return -1; }
