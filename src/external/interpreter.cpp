// The command interpreter calls: one command line run through the interpreter, and the
// interactive shell; both wait for the child, which works on the program's own screen.
#include "external/interpreter.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/env.h"
#include "core/settings.h"
#include "platform/process.h"

namespace {
constexpr const char* kFallbackShell = "/bin/sh";
}  // namespace

// Read each time: the user may have changed COMSPEC in a shell started from here.
std::string current_interpreter() {
  std::string value;
  if (copy_env(value, "COMSPEC") || copy_env(value, "SHELL")) return value;
  return kFallbackShell;
}

int run_command(std::string_view command) {
  std::string interp = current_interpreter();
  return process_run(interp, {interp, "-c", std::string(command)}, RunHold{false, true, ""});
}

void run_shell(const std::string& return_text) {
  std::string interp =
      settings.comspec_path.empty() ? current_interpreter() : settings.comspec_path;
  process_run(interp, {interp}, RunHold{true, false, "\n" + return_text + "\n"});
}

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}
