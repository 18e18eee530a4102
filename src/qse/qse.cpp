// qse, the editor launcher: runs the browser's edit script with /bin/sh, waits for it, and then
// replaces itself by the browser, started again on the same file.
//
//   qse BATCH QS OPTIONS SPEED EDITOR FILE
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/safe_text.h"

namespace {
constexpr int kArgCount = 7;  // the program name and six arguments
constexpr const char* kShell = "/bin/sh";

void usage() {
  std::fputs("usage: qse BATCH QS OPTIONS SPEED EDITOR FILE\n"
             "  runs the shell script BATCH, then starts QS OPTIONS SPEED EDITOR FILE\n",
             stderr);
}

// Runs the script and waits for it. Like system(), the launcher ignores the terminal's interrupt
// and quit keys meanwhile, so that they reach the editor and not the launcher.
void run_script(const char* batch) {
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t child = fork();
  if (child == 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>(batch), nullptr};
    execv(kShell, argv);
    std::fprintf(stderr, "qse: cannot run %s: %s\n", kShell, std::strerror(errno));
    _exit(127);
  }
  if (child < 0) {
    std::fprintf(stderr, "qse: cannot run %s: %s\n", safe_text(batch).c_str(), std::strerror(errno));
  } else {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgCount) {
    usage();
    return 1;
  }
  const char* batch = argv[1];
  const char* browser = argv[2];
  run_script(batch);
  // The script was written for this one run.
  unlink(batch);
  char* const qs_argv[] = {argv[2], argv[3], argv[4], argv[5], argv[6], nullptr};
  execv(browser, qs_argv);
  std::fprintf(stderr, "qse: cannot start %s: %s\n", safe_text(browser).c_str(), std::strerror(errno));
  return 1;
}
