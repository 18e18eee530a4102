// The process's own ends: standard output, the exit, and the signal set-up.
#pragma once
#include <string_view>

// Writes to standard output unbuffered (the last words of the program). A standard output that
// takes nothing for a second (a full pipe no one reads) gets no more: the rest is dropped.
void stdout_write(std::string_view text);
// Writes the bell to standard output without waiting: a bell that cannot be written at once is
// dropped, so keys are never waited for behind a blocked output.
void stdout_bell();
// Restores the terminal and ends the process with status.
[[noreturn]] void platform_exit(int status);
// Start-up: SIGTERM, SIGHUP, SIGQUIT restore the terminal and end with 128 + signal; crash signals
// restore it in an emergency; SIGWINCH redraws; SIGCONT takes the terminal back and repaints.
void platform_install_signals();
// Until platform_ignore_interrupt, SIGINT (Ctrl-C, the terminal's signal keys being on) restores
// the terminal and ends the program as SIGINT does. From this call on SIGINT is ignored and the
// terminal is in raw mode (Ctrl-C is a key).
void platform_ignore_interrupt();

// What standard input was when the program started: closed, a terminal, or anything else.
enum class StdinKind { kClosed, kTerminal, kOther };
StdinKind stdin_kind();
// Standard input becomes the terminal (once the text was read from it), so that a program run
// from the browser reads the keyboard, not the end of a pipe.
void stdin_from_terminal();
