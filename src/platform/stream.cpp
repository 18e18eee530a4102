// Reading a stream with a time limit: poll, then read.
#include "platform/stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr int kPipeBytes = 1 << 20;
}

int64_t stream_read(int fd, void* buf, size_t n, int timeout_ms) {
  // A non-blocking descriptor is read first: a FIFO that never had a writer then reads as
  // empty at once (a wait for it would last until a writer comes). A blocking one is waited on
  // first, so the read does not block.
  const int flags = fcntl(fd, F_GETFL);
  bool read_now = flags >= 0 && (flags & O_NONBLOCK);
  for (;;) {
    if (read_now) {
      const ssize_t got = ::read(fd, buf, n);
      if (got >= 0) return got;
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready == 0) return kStreamTimedOut;
    read_now = ready > 0;
  }
}

void stream_prepare(int fd) {
  struct stat sb;
  if (fstat(fd, &sb) == 0 && S_ISFIFO(sb.st_mode)) (void)fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}
