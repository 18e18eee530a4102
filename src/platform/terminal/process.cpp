// Processes on the terminal platform: a child run on the program's own screen, and the
// program replaced by another (overlay execution).
#include "platform/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/presenter.h"
#include "platform/terminal/tty.h"

namespace {
std::vector<char*> argv_of(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A new program starts with the signals a program normally finds: the ignored interrupt and
// broken-pipe signals, and any signal blocked, would otherwise be handed on to it.
void default_signals() {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs the child and waits for it. The child reports a failed execv through a pipe that the
// exec closes, so "could not start" is told apart from a program that exits with 127.
int run_child(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = argv_of(args);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // As system() does: the keyboard's quit signal reaches the child, not the waiting program.
  struct sigaction ignore {
  }, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    default_signals();
    execv(program.c_str(), argv.data());
    int err = errno;
    ssize_t w = write(report[1], &err, sizeof err);
    (void)w;
    _exit(127);
  }
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return -1;
  }
  child_started(pid);
  int err = 0;
  ssize_t got;
  do {
    got = read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = -1;
      break;
    }
    check_ending_signal();
  }
  child_ended();
  sigaction(SIGQUIT, &old_quit, nullptr);
  check_ending_signal();  // the child was hung up because the program is to end
  if (got == static_cast<ssize_t>(sizeof err) || status == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

// Waits for one key with the terminal still as the child left it: the text after the child's
// output, then one key read with echo, line editing and the signal keys off, the modes put back.
void hold_for_key(const std::string& text) {
  if (tty.fd < 0) return;
  tty_write_all(text);
  termios shell{};
  const bool have_modes = tcgetattr(tty.fd, &shell) == 0;
  if (have_modes) {
    termios key = shell;
    key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    key.c_cc[VMIN] = 1;
    key.c_cc[VTIME] = 0;
    tcsetattr(tty.fd, TCSANOW, &key);
  }
  while (!wait_for_terminal(-1)) {
  }
  // The whole key: an escape sequence comes in one piece.
  char block[64];
  ssize_t n;
  do {
    n = read(tty.fd, block, sizeof block);
  } while (n < 0 && errno == EINTR);
  if (have_modes) tcsetattr(tty.fd, TCSANOW, &shell);
}

int process_run(const std::string& program, const std::vector<std::string>& args,
                const RunHold& hold) {
  present_suspend();
  int status = run_child(program, args);
  if (hold.always || (hold.on_failure && status != 0)) hold_for_key(hold.text);
  present_resume();
  return status;
}

int process_run(const std::string& program, const std::vector<std::string>& args) {
  return process_run(program, args, RunHold{});
}

void process_exec(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = argv_of(args);
  present_close();
  // The new program finds these signals as a program normally does.
  constexpr int kReset[] = {SIGINT, SIGPIPE, SIGXFSZ};
  struct sigaction old[std::size(kReset)]{};
  for (size_t i = 0; i < std::size(kReset); ++i) {
    sigaction(kReset[i], nullptr, &old[i]);
    signal(kReset[i], SIG_DFL);
  }
  leave_memory_behind();
  execv(program.c_str(), argv.data());
  for (size_t i = 0; i < std::size(kReset); ++i)
    sigaction(kReset[i], &old[i], nullptr);
}
