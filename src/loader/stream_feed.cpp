// The loader's reader for input that cannot be mapped. A thread reads the input into one
// buffer, in address space set aside at the start so that it never moves, and hands over the
// bytes (colour sequences removed for a pipe's text) as they come; the loader makes lines of
// them meanwhile. Memory is taken as the bytes arrive, in large pages where the system has them.
#include "loader/stream_feed.h"

#include <algorithm>
#include <chrono>

#include "core/fatal.h"
#include "platform/clock.h"
#include "platform/pages.h"
#include "platform/stream.h"

namespace {
constexpr size_t kReadBlock = size_t{1} << 20;
constexpr size_t kCommitStep = size_t{64} << 20;
// The address space asked for: as much as the machine has memory and the limits leave (more
// could only end in the system killing the program, the terminal not given back), less when
// the system will not give that much.
constexpr size_t kReserveMost = size_t{1} << 40;
constexpr size_t kReserveLeast = size_t{64} << 20;
// The reader keeps at most this far ahead of the lines made (the load may stop early, at a
// byte that ends the text or makes it not legal).
constexpr size_t kMostAhead = size_t{64} << 20;

size_t reserve_size(size_t most) {
  size_t size = kReserveMost;
  if (const size_t memory = physical_memory_bytes(); memory > 0) size = std::min(size, memory);
  size = std::min(size, most);
  return std::max(size, kReserveLeast);
}
constexpr int kStopCheckMillis = 100;  // how soon the reader sees it is no longer wanted
constexpr int64_t kMicrosPerMilli = 1000;
}  // namespace

StreamFeed::StreamFeed(int fd, size_t most, void (*wait)(void*), void* ctx, int wait_ms)
    : fd_(fd), wait_(wait), ctx_(ctx), wait_ms_(wait_ms) {
  complete = false;
  next_wait_ = clock_micros() + wait_ms_ * kMicrosPerMilli;
  for (size_t size = reserve_size(most); size >= kReserveLeast; size /= 2) {
    unsigned char* b = space_reserve(size);
    if (!b) continue;
    buffer_ = b;
    reserved_ = size;
    break;
  }
  if (!buffer_) fatal_error("Out of String Space");
  base = buffer_;
  reader_ = std::thread([this] { read_all(); });
}

StreamFeed::~StreamFeed() {
  stop_reader();
  space_free(buffer_, reserved_);
}

// The reader is told to stop and waited for: it reads no more and writes nothing more into the
// buffer (it looks at its flag at least every kStopCheckMillis).
void StreamFeed::stop_reader() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  room_.notify_one();
  if (reader_.joinable()) reader_.join();
}

void StreamFeed::abandon() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    abandoned_ = true;
    stop_ = true;
  }
  cv_.notify_all();
  room_.notify_all();
}

void StreamFeed::cut(size_t at) {
  stop_reader();
  if (at < avail) avail = at;
  complete = true;
  cut_short_ = true;
}

unsigned char* StreamFeed::release() {
  stop_reader();
  unsigned char* b = buffer_;
  buffer_ = nullptr;
  return b;
}

// On the reader thread: the buffer usable up to end.
bool StreamFeed::make_room(size_t end) {
  if (end <= committed_) return true;
  size_t to = (end + kCommitStep - 1) / kCommitStep * kCommitStep;
  if (to > reserved_) to = reserved_;
  if (to < end) return false;
  if (!space_commit(buffer_ + committed_, to - committed_)) return false;
  committed_ = to;
  return true;
}

void StreamFeed::read_all() {
  size_t kept = 0;  // bytes handed over
  bool read_error = false, no_memory = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      room_.wait(lock, [&] { return stop_ || kept < taken_ + kMostAhead; });
    }
    if (stop_) break;
    if (!make_room(kept + kReadBlock)) {
      no_memory = true;
      break;
    }
    const int64_t n = stream_read(fd_, buffer_ + kept, kReadBlock, kStopCheckMillis);
    if (n == kStreamTimedOut) continue;
    const bool end = n <= 0;
    read_error = n < 0;
    const size_t got = end ? 0 : static_cast<size_t>(n);
    kept += got;
    if (end) break;
    if (got > 0) {
      std::lock_guard<std::mutex> lock(mu_);
      ready_ = kept;
      cv_.notify_one();
    }
  }
  std::lock_guard<std::mutex> lock(mu_);
  ready_ = kept;
  done_ = true;
  read_failed_ = read_error;
  no_memory_ = no_memory;
  cv_.notify_one();
}

bool StreamFeed::would_wait() {
  std::lock_guard<std::mutex> lock(mu_);
  return ready_ == avail && !done_ && !abandoned_;
}

bool StreamFeed::fill() {
  while (!complete) {
    const int64_t now = clock_micros();
    if (wait_ && now >= next_wait_) {
      wait_(ctx_);
      next_wait_ = now + wait_ms_ * kMicrosPerMilli;
    }
    bool soon = wait_ != nullptr;
    if (hungry_) {
      bool starved;
      {
        std::lock_guard<std::mutex> lock(mu_);
        starved = ready_ == avail && !done_ && !abandoned_;
      }
      if (starved && hungry_(hungry_ctx_)) soon = true;
    }
    std::unique_lock<std::mutex> lock(mu_);
    if (abandoned_) {
      complete = true;
      cut_short_ = true;
      return false;
    }
    auto came = [this] { return ready_ != avail || done_ || abandoned_; };
    if (ready_ == avail && !done_) {
      if (soon)
        cv_.wait_for(lock, std::chrono::milliseconds(wait_ms_), came);
      else
        cv_.wait(lock, came);
    }
    if (abandoned_) continue;
    const bool more = ready_ > avail;
    avail = ready_;
    taken_ = avail;
    room_.notify_one();
    if (done_ && avail == ready_) {
      complete = true;
      failed = read_failed_;
      cut_short_ = no_memory_;  // the space is full: the text ends with what is there
    }
    if (more) return true;
  }
  return false;
}
