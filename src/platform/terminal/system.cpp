// The process's own ends on the terminal platform: standard output, the exit, and the signal
// handlers (ending signals, crashes, window size) with the emergency restore of the terminal.
#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mapping.h"
#include "platform/presenter.h"
#include "platform/terminal/tty.h"

volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t ending_signal = 0;
volatile sig_atomic_t waited_child = 0;
volatile sig_atomic_t continue_pending = 0;

namespace {
// An ending signal the main flow has not acted on within this time ends the program from the
// alarm handler (the program may be busy in a long computation, away from any key poll).
constexpr unsigned kEndGraceSeconds = 1;
constexpr int kEmergencyMax = 256;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

int wake_pipe[2] = {-1, -1};
StdinKind stdin_found = StdinKind::kOther;

// Two buffers, so the text can be replaced while a handler may be reading the other one.
char emergency_text[2][kEmergencyMax];
volatile sig_atomic_t emergency_length[2] = {0, 0};
volatile sig_atomic_t emergency_current = -1;  // -1: the terminal is not held
termios found_modes;
volatile sig_atomic_t modes_saved = 0;

alignas(16) char crash_stack[64 * 1024];  // the crash handler runs here after a stack overflow

// The terminal is given back even when the program is not in its foreground process group (an
// interactive shell run from the browser holds it while it runs): with SIGTTOU ignored, setting
// the terminal's modes does not stop the process. Only sigaction: a signal handler calls this.
void restore_from_background() {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTTOU, &sa, nullptr);
}

// The child the program waits for is hung up, as when the terminal goes away, so that it ends
// and the wait with it; an interactive shell left running would go on reading the terminal after
// the program ended. Its process group too: a shell puts itself into one of its own.
void hang_up_child() {
  const pid_t child = waited_child;
  if (child <= 0) return;
  kill(-child, SIGHUP);
  kill(child, SIGHUP);
  kill(-child, SIGCONT);
  kill(child, SIGCONT);
}

void wake() {
  if (wake_pipe[1] < 0) return;
  char b = 1;
  ssize_t r = write(wake_pipe[1], &b, 1);
  (void)r;
}

void on_ending(int sig) {
  const int saved = errno;
  if (emergency_current < 0) {  // nothing to put back
    temp_remove_all();
    _exit(128 + sig);
  }
  // The first ending signal starts the deadline; later ones must not move it further away.
  const bool first = ending_signal == 0;
  if (first) ending_signal = sig;
  hang_up_child();
  wake();
  if (first) alarm(kEndGraceSeconds);
  errno = saved;
}

void on_alarm(int) {
  if (ending_signal == 0) return;
  temp_remove_all();
  emergency_restore();
  _exit(128 + ending_signal);
}

// Before the browse loop: Ctrl-C ends the program the default way, with the terminal put back.
void on_interrupt(int sig) {
  emergency_restore();
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_winch(int) {
  const int saved = errno;
  resize_pending = 1;
  wake();
  errno = saved;
}

// A stop from outside (kill -TSTP, or Ctrl-Z while the signal keys are on): the terminal is
// given back as the program found it, cursor shown and normal screen, and the program stops as
// any job does; when it goes on, the next flush takes the terminal back and repaints it.
void on_stop(int sig) {
  const int saved = errno;
  if (emergency_current >= 0 && !tty.suspended) emergency_write();
  struct sigaction dfl {}, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &mine);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the stop happens here, until SIGCONT
  sigaction(sig, &mine, nullptr);
  continue_pending = 1;
  wake();
  errno = saved;
}

void on_continue(int) {
  const int saved = errno;
  continue_pending = 1;
  wake();
  errno = saved;
}

// A fault in the browsed file's mapping never comes here (platform/mapping.cpp takes it).
void on_crash(int sig) {
  temp_remove_all();
  emergency_restore();
  // The handler was reset to the default action on entry: the signal, raised again, ends the
  // process as it would have (core dump included) once the handler returns.
  raise(sig);
}

// The end of the program without the wait for the system to take its memory back: tearing down
// the pages of a big buffer takes the kernel a tenth of a second per few hundred megabytes, and
// whoever waits for the program (the shell, the launcher's exec) would wait for that too. A
// helper process that shares the address space, and nothing else (it closes every descriptor
// and leaves the session at once), holds the memory until the program has gone; the teardown
// then happens after the program's end has been reported.
alignas(16) char holder_stack[16 * 1024];
pid_t holder_parent = 0;
int holder_pipe[2] = {-1, -1};  // the program keeps the write end (closed at exec and at exit)
volatile int holder_ready = 0;

int hold_memory(void*) {
  // Only system calls: the helper shares the program's memory but not its threads' state.
  syscall(SYS_setsid);
  const int keep = holder_pipe[0];
  if (keep > 0) syscall(SYS_close_range, 0u, static_cast<unsigned>(keep - 1), 0u);
  syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u);
  __atomic_store_n(&holder_ready, 1, __ATOMIC_RELEASE);
  if (keep >= 0) {
    // The program's end of the pipe closes when it ends or becomes another program (exec).
    char c;
    while (syscall(SYS_read, keep, &c, 1) != 0 && syscall(SYS_getppid) == holder_parent) {
    }
  } else {
    const timespec pause{0, 1'000'000};
    while (syscall(SYS_getppid) == holder_parent)
      syscall(SYS_nanosleep, &pause, nullptr);
  }
  syscall(SYS_exit, 0);
  return 0;
}
}  // namespace

void leave_memory_behind() {
  static bool done = false;
  if (done) return;
  done = true;
  holder_parent = getpid();
  if (pipe2(holder_pipe, O_CLOEXEC) != 0) holder_pipe[0] = holder_pipe[1] = -1;
  // No exit signal: the helper is no child that a later wait() could take for another.
  if (clone(hold_memory, holder_stack + sizeof holder_stack, CLONE_VM, nullptr) < 0) return;
  // The helper must have closed its copies of the descriptors before the program ends, or a
  // reader of the program's output would wait for them; it does so within microseconds.
  const timespec pause{0, 100'000};
  for (int i = 0; i < 1000 && !__atomic_load_n(&holder_ready, __ATOMIC_ACQUIRE); ++i)
    nanosleep(&pause, nullptr);
  if (holder_pipe[0] >= 0) close(holder_pipe[0]);
}

namespace {
void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  for (int s : kEndingSignals)
    sigaddset(&sa.sa_mask, s);
  sigaction(sig, &sa, nullptr);
}
}  // namespace

int wake_fd() { return wake_pipe[0]; }

void keyboard_wake() { wake(); }

void drain_wake() {
  char buf[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], buf, sizeof buf) > 0) {
  }
}

void emergency_set(const char* text, int length) {
  if (!text) {
    emergency_current = -1;
    return;
  }
  const int next = emergency_current == 0 ? 1 : 0;
  if (length > kEmergencyMax) length = kEmergencyMax;
  std::memcpy(emergency_text[next], text, static_cast<size_t>(length));
  emergency_length[next] = length;
  emergency_current = next;
}

void emergency_save_modes(const termios& modes) {
  found_modes = modes;
  modes_saved = 1;
}

void emergency_restore() {
  if (emergency_current < 0 || tty.fd < 0) return;
  restore_from_background();
  // Keys typed before the end are the program's: none of them reaches the shell.
  tcflush(tty.fd, TCIFLUSH);
  emergency_write();
}

void emergency_write() {
  const int i = emergency_current;
  if (i < 0 || tty.fd < 0) return;
  const char* p = emergency_text[i];
  int left = emergency_length[i];
  while (left > 0) {
    ssize_t n = write(tty.fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<int>(n);
  }
  if (modes_saved) tcsetattr(tty.fd, TCSANOW, &found_modes);
}

void child_started(pid_t pid) {
  waited_child = pid;
  if (ending_signal != 0) hang_up_child();  // the signal came before the child was known
}

void child_ended() { waited_child = 0; }

void end_by_signal(int sig) {
  alarm(0);
  ending_signal = sig;  // a second signal now must not start another restore
  temp_remove_all();
  restore_from_background();
  present_close();
  leave_memory_behind();
  std::exit(128 + sig);
}

void check_ending_signal() {
  if (ending_signal != 0) end_by_signal(ending_signal);
}

namespace {
// How long the last words wait for a standard output that takes nothing (a reader that stopped
// reading): then they are dropped, and the program ends all the same.
constexpr int kStdoutWaitMillis = 1000;
// A pipe that polls writable has a page free at least: a write of no more than that returns at
// once.
constexpr size_t kStdoutChunk = 4096;

// Whether standard output takes more within timeout_ms (0: now).
bool stdout_ready(int timeout_ms) {
  for (;;) {
    pollfd fd{STDOUT_FILENO, POLLOUT, 0};
    const int n = poll(&fd, 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (fd.revents & POLLOUT) && !(fd.revents & (POLLERR | POLLNVAL));
  }
}
}  // namespace

void stdout_write(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    if (!stdout_ready(kStdoutWaitMillis)) return;  // no one reads: the rest is dropped
    ssize_t n = write(STDOUT_FILENO, p, std::min(left, kStdoutChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard output is gone: nothing more to say there
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void stdout_bell() {
  if (!stdout_ready(0)) return;  // a bell that cannot go out at once is dropped
  for (;;) {
    if (write(STDOUT_FILENO, "\a", 1) >= 0 || errno != EINTR) return;
  }
}

void platform_exit(int status) {
  temp_remove_all();
  present_close();
  leave_memory_behind();
  std::exit(status);
}

void platform_install_signals() {
  // Before any descriptor is opened: a closed standard input would be taken by the next one.
  if (fcntl(STDIN_FILENO, F_GETFD) < 0)
    stdin_found = StdinKind::kClosed;
  else
    stdin_found = isatty(STDIN_FILENO) ? StdinKind::kTerminal : StdinKind::kOther;
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wake_pipe[0] = wake_pipe[1] = -1;
  for (int s : kEndingSignals)
    handle(s, on_ending, SA_RESTART);
  handle(SIGALRM, on_alarm, SA_RESTART);
  handle(SIGWINCH, on_winch, SA_RESTART);
  handle(SIGCONT, on_continue, SA_RESTART);
  // The program's own stop handler (set before the terminal is, so the screen library keeps
  // out of it), unless whoever started the program ignores the signal.
  struct sigaction found_stop {};
  if (sigaction(SIGTSTP, nullptr, &found_stop) == 0 && found_stop.sa_handler != SIG_IGN)
    handle(SIGTSTP, on_stop, SA_RESTART);
  // A write past the file size limit is an error the program reports (EFBIG), not its end.
  signal(SIGXFSZ, SIG_IGN);
  // An interrupt ignored by whoever started the program (a job run in the background) stays so.
  struct sigaction found_int {};
  if (sigaction(SIGINT, nullptr, &found_int) == 0 && found_int.sa_handler != SIG_IGN)
    handle(SIGINT, on_interrupt, 0);
  stack_t st{};
  st.ss_sp = crash_stack;
  st.ss_size = sizeof crash_stack;
  sigaltstack(&st, nullptr);
  for (int s : kCrashSignals)
    handle(s, on_crash, SA_RESETHAND | SA_ONSTACK);
  mapping_keep_handler();  // a browsed file already mapped keeps its handler for lost pages
  // A reader of standard output that went away must not end the program with the terminal
  // still taken; the write fails instead.
  signal(SIGPIPE, SIG_IGN);
}

void platform_ignore_interrupt() {
  signal(SIGINT, SIG_IGN);
  present_signal_keys(false);
}

StdinKind stdin_kind() { return stdin_found; }

void stdin_from_terminal() {
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  if (fd != STDIN_FILENO) {
    dup2(fd, STDIN_FILENO);  // dup2 leaves close-on-exec off: children get the terminal
    close(fd);
  } else {
    fcntl(fd, F_SETFD, 0);
  }
}
