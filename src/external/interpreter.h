// The command interpreter calls.
#pragma once
#include <string>
#include <string_view>

// Runs the command through the interpreter (COMSPEC as it is now, else SHELL, else /bin/sh)
// as `interpreter -c command` and waits for it. Returns its exit status, or -1 when it cannot
// be started. When it fails, what it wrote (the interpreter's "not found") stays on the screen
// until a key is pressed.
int run_command(std::string_view command);
// The interpreter as the environment names it now: COMSPEC, else SHELL, else /bin/sh (with
// neither set, as under cron or env -i).
std::string current_interpreter();
// Runs the interpreter named at start-up (comspec_path) with no arguments and waits for it;
// then return_text is written after the shell's own output, which stays on the screen until a
// key is pressed.
void run_shell(const std::string& return_text);
// The text in POSIX single quotes (a ' becomes '\''), so the shell takes it as one word and
// never as syntax.
std::string shell_quote(std::string_view text);
