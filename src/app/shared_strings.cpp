/*
 * Defines the shared strings object, which a reset replaces with a fresh one; break_exit ends with
 * status 1.
 */
#include "app/shared_strings.h"
#include "platform/system.h"
SharedStrings shared;
void build_shared_strings() {}
int load_help() { return 0; }
int show_help_page(int) { return 1; }
void break_exit() { platform_exit(1); }
int copy_env(std::string&, const char*) { return 0; }
void shared_strings_reset() { shared = SharedStrings{}; }
