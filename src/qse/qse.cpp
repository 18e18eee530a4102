// qse, the editor launcher: runs the browser's edit script with /bin/sh, waits for it, removes
// the script and its directory (the browser made both for this one run), and then replaces
// itself by the browser, started again on the same file. A hang-up or an ending signal while
// the editor runs removes them too and ends the launcher.
//
// The script is opened once, through its directory, and both are checked through those
// descriptors (the user's own; the directory writable by no one else, the script by no one
// else); the shell then reads it by descriptor, never by a name another user could change.
// An editor that cannot be found or run (status 127 or 126) leaves the shell's message on the
// screen until a key is pressed.
//
//   qse BATCH QS OPTIONS SPEED EDITOR FILE
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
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

// The script's directory and the script, open once the checks passed (-1 before).
int dir_fd = -1;
int script_fd = -1;

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool script_checked = false;  // the directory and the script passed the checks

// The script goes through the directory checked, never by its full name again; where the
// checks failed nothing is removed (what stands there is not the browser's).
void remove_script() {
  if (!script_checked) return;
  unlinkat(dir_fd, base_name(script_path), 0);
  if (script_dir[0] != '\0') rmdir(script_dir);
}

// Opens the script's directory and the script in it, and checks both through the descriptors:
// the user's own, and no one else may write either (so no one else can rename, replace or
// change them). Returns nullptr when they pass, else what is wrong.
const char* open_script() {
  const char* dir = script_dir[0] != '\0' ? script_dir : script_path[0] == '/' ? "/" : ".";
  dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return std::strerror(errno);
  struct stat st {};
  if (fstat(dir_fd, &st) != 0) return std::strerror(errno);
  if (st.st_uid != geteuid()) return "its directory belongs to another user";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "others may write its directory";
  script_fd = openat(dir_fd, base_name(script_path), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (script_fd < 0) return std::strerror(errno);
  if (fstat(script_fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "others may write it";
  script_checked = true;
  return nullptr;
}

// Waits for one key on the terminal that is standard input (none: no wait), its modes put
// back afterwards.
void wait_for_key() {
  if (!isatty(STDIN_FILENO)) return;
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return;
  const char prompt[] = "Press any key to return to Quillscroll";
  ssize_t w = write(tty, prompt, sizeof prompt - 1);
  (void)w;
  termios found{};
  const bool have = tcgetattr(tty, &found) == 0;
  if (have) {
    termios raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(tty, TCSANOW, &raw);
  }
  char block[64];
  while (read(tty, block, sizeof block) < 0 && errno == EINTR) {
  }
  if (have) tcsetattr(tty, TCSANOW, &found);
  w = write(tty, "\n", 1);
  close(tty);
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
    // The shell reads the script through the descriptor checked, never by its name.
    fcntl(script_fd, F_SETFD, 0);
    char by_fd[32];
    std::snprintf(by_fd, sizeof by_fd, "/dev/fd/%d", script_fd);
    char* const argv[] = {const_cast<char*>("sh"), by_fd, nullptr};
    execv(kShell, argv);
    std::fprintf(stderr, "qse: cannot run %s: %s\n", kShell, std::strerror(errno));
    _exit(127);
  }
  if (child < 0) {
    std::fprintf(stderr, "qse: cannot run %s: %s\n", safe_text(batch).c_str(),
                 std::strerror(errno));
  } else {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The shell's "not found" (127) or "cannot run" (126) stays readable until a key.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126)) {
      std::fprintf(stderr, "qse: the editor could not be run (status %d)\n",
                   WEXITSTATUS(status));
      wait_for_key();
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
  if (const char* wrong = open_script()) {
    std::fprintf(stderr, "qse: %s is not run: %s\n", safe_text(batch).c_str(), wrong);
    wait_for_key();
  } else {
    run_script(batch);
  }
  remove_script();
  char* const qs_argv[] = {argv[2], argv[3], argv[4], argv[5], argv[6], nullptr};
  execv(browser, qs_argv);
  std::fprintf(stderr, "qse: cannot start %s: %s\n", safe_text(browser).c_str(),
               std::strerror(errno));
  return 1;
}
