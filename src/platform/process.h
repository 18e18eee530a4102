// Processes: running a child on the program's own screen and replacing the program.
#pragma once
#include <string>
#include <vector>

// Runs program with args (args[0] is the name it is given) as a child that works on the
// program's screen in cooked mode, waits for it and takes the terminal back.
// Returns its exit status, or -1 when it cannot be started.
int process_run(const std::string& program, const std::vector<std::string>& args);
// How a child's screen is left once it ends: taken back at once, or kept as the child left it
// until a key is pressed (always, or only when the child failed: a status other than 0 or it
// could not start), with a text written after the child's output.
struct RunHold {
  bool always = false;
  bool on_failure = false;
  std::string text;  // written after the child's output while the key is waited for
};
int process_run(const std::string& program, const std::vector<std::string>& args,
                const RunHold& hold);
// Leaves the alternate screen, restores the terminal and replaces the program (execv).
// Returns only when the program cannot be started; the terminal is then restored, not taken back.
void process_exec(const std::string& program, const std::vector<std::string>& args);
