// Pipes inside the program: pipe2, the buffer's size, and SIGPIPE kept off a writer thread.
#include "platform/pipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {
constexpr int kPipeBytes = 1 << 20;
}

bool pipe_open(PipeEnds& ends) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  ends.read = FileHandle(fds[0]);
  ends.write = FileHandle(fds[1]);
  (void)::fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
  return true;
}

void pipe_writer_thread() {
  // Blocked on this thread alone, a SIGPIPE raised by its write stays pending for the thread
  // and goes with it; the write itself fails with EPIPE.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
