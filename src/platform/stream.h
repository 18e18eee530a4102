// Reading a stream (a pipe, a FIFO, a device) that may be slow to send: waits with a limit.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int64_t kStreamTimedOut = -2;

// Reads at most n bytes from fd, waiting for them at most timeout_ms (-1: no limit). Returns
// the count, 0 at the end of the stream, -1 when reading failed, kStreamTimedOut when nothing
// came in time. A descriptor left non-blocking by another program is waited on all the same.
int64_t stream_read(int fd, void* buf, size_t n, int timeout_ms);
// A pipe is read in larger blocks when its buffer is made larger (where the system lets it).
void stream_prepare(int fd);
