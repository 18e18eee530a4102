// The process's own ends: standard output, the exit, and the signal set-up.
#pragma once
#include <string_view>

// Writes to standard output unbuffered (the bell, the last words of the program).
void stdout_write(std::string_view text);
// Restores the terminal and ends the process with status.
[[noreturn]] void platform_exit(int status);
// Start-up: SIGTERM, SIGHUP, SIGQUIT restore the terminal and end with 128 + signal; crash signals
// restore it in an emergency; SIGWINCH redraws; SIGCONT takes the terminal back and repaints.
void platform_install_signals();
// From this call on SIGINT is ignored (raw mode makes Ctrl-C a key).
void platform_ignore_interrupt();
