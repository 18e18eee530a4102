// The loader's reader for input that cannot be mapped: blocks into one buffer that grows by
// half its size (so at most a third of it is room not yet used), colour sequences removed on
// the way in for a pipe's text.
#include "app/stream_feed.h"

#include <cstdlib>

#include "app/fatal.h"
#include "app/sgr_filter.h"
#include "platform/clock.h"
#include "platform/stream.h"

namespace {
constexpr size_t kReadBlock = size_t{1} << 20;
constexpr size_t kFirstBuffer = 4 * kReadBlock;
constexpr int64_t kMicrosPerMilli = 1000;
}  // namespace

StreamFeed::StreamFeed(int fd, bool strip_colours, void (*wait)(void*), void* ctx, int wait_ms)
    : fd_(fd), strip_(strip_colours), wait_(wait), ctx_(ctx), wait_ms_(wait_ms) {
  complete = false;
  next_wait_ = clock_micros() + wait_ms_ * kMicrosPerMilli;
}

StreamFeed::~StreamFeed() { std::free(buffer_); }

unsigned char* StreamFeed::release() {
  unsigned char* b = buffer_;
  buffer_ = nullptr;
  return b;
}

bool StreamFeed::grow(size_t room) {
  if (cap_ - avail - tail_ >= room) return true;
  size_t cap = cap_ ? cap_ + cap_ / 2 : kFirstBuffer;
  void* b = std::realloc(buffer_, cap);
  if (!b) fatal_error("Out of String Space");
  buffer_ = static_cast<unsigned char*>(b);
  cap_ = cap;
  base = buffer_;
  return true;
}

bool StreamFeed::fill() {
  while (!complete) {
    grow(kReadBlock);
    const size_t at = avail + tail_;
    int timeout = -1;
    if (wait_) {
      const int64_t now = clock_micros();
      if (now >= next_wait_) {
        wait_(ctx_);
        next_wait_ = now + wait_ms_ * kMicrosPerMilli;
      }
      timeout = static_cast<int>((next_wait_ - now + kMicrosPerMilli - 1) / kMicrosPerMilli);
      if (timeout < 0) timeout = 0;
    }
    const int64_t n = stream_read(fd_, buffer_ + at, cap_ - at, timeout);
    if (n == kStreamTimedOut) continue;
    const bool end = n <= 0;
    if (end) {
      complete = true;
      failed = n < 0;
    }
    const size_t got = end ? 0 : static_cast<size_t>(n);
    size_t kept = tail_ + got;
    if (strip_) kept = strip_sgr(buffer_ + avail, tail_ + got, end, tail_);
    else tail_ = 0;
    const size_t before = avail;
    avail += kept;
    if (avail > before) return true;
  }
  return false;
}
