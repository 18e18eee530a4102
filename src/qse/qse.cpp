// qse, the editor launcher: runs the browser's edit script with /bin/sh, waits for it, removes
// the script and its directory (the browser made both for this one run), and then replaces
// itself by the browser, started again on the same file. A hang-up or an ending signal while
// the editor runs removes them too and ends the launcher.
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
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM};

// What to remove: the script and the directory that holds it (which goes only when empty).
char script_path[4096];
char script_dir[4096];

void remove_script() {
  unlink(script_path);
  if (script_dir[0] != '\0') rmdir(script_dir);
}

void on_ending(int sig) {
  remove_script();
  signal(sig, SIG_DFL);
  raise(sig);
}

void keep_script_name(const char* batch) {
  std::snprintf(script_path, sizeof script_path, "%s", batch);
  std::snprintf(script_dir, sizeof script_dir, "%s", batch);
  char* slash = std::strrchr(script_dir, '/');
  if (slash && slash != script_dir)
    *slash = '\0';
  else
    script_dir[0] = '\0';  // no directory of its own to remove
}

void usage() {
  std::fputs(
      "usage: qse BATCH QS OPTIONS SPEED EDITOR FILE\n"
      "  runs the shell script BATCH, then starts QS OPTIONS SPEED EDITOR FILE\n",
      stderr);
}

// Runs the script and waits for it. Like system(), the launcher ignores the terminal's interrupt
// and quit keys meanwhile, so that they reach the editor and not the launcher.
void run_script(const char* batch) {
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  struct sigaction ending {
  }, old_ending[2]{};
  ending.sa_handler = on_ending;
  sigemptyset(&ending.sa_mask);
  for (int i = 0; i < 2; ++i)
    sigaction(kEndingSignals[i], &ending, &old_ending[i]);
  pid_t child = fork();
  if (child == 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    for (int i = 0; i < 2; ++i)
      sigaction(kEndingSignals[i], &old_ending[i], nullptr);
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>(batch), nullptr};
    execv(kShell, argv);
    std::fprintf(stderr, "qse: cannot run %s: %s\n", kShell, std::strerror(errno));
    _exit(127);
  }
  if (child < 0) {
    std::fprintf(stderr, "qse: cannot run %s: %s\n", safe_text(batch).c_str(),
                 std::strerror(errno));
  } else {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  for (int i = 0; i < 2; ++i)
    sigaction(kEndingSignals[i], &old_ending[i], nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgCount) {
    usage();
    return 1;
  }
  const char* batch = argv[1];
  const char* browser = argv[2];
  keep_script_name(batch);
  run_script(batch);
  remove_script();
  char* const qs_argv[] = {argv[2], argv[3], argv[4], argv[5], argv[6], nullptr};
  execv(browser, qs_argv);
  std::fprintf(stderr, "qse: cannot start %s: %s\n", safe_text(browser).c_str(),
               std::strerror(errno));
  return 1;
}
