// The loader's reader for input that cannot be mapped (a pipe, a FIFO, standard input, a
// device): read on a thread of its own into one large buffer while the lines are made, colour
// sequences removed from a pipe's text, and a word to the caller a few times a second while
// the input is slow to come.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "loader/bytes.h"

class StreamFeed : public loader::Feed {
 public:
  // most: the space set aside is no larger (at least 64 MiB); when it is full the text ends
  // there (cut_short). wait(ctx) is called about every wait_ms while loading goes on (also
  // while nothing comes).
  explicit StreamFeed(int fd, size_t most = SIZE_MAX, void (*wait)(void*) = nullptr,
                      void* ctx = nullptr, int wait_ms = 250);
  ~StreamFeed() override;
  StreamFeed(const StreamFeed&) = delete;
  StreamFeed& operator=(const StreamFeed&) = delete;
  bool fill() override;
  bool would_wait() override;
  // Stops the reader (it has returned when this returns), then hands over the buffer (the lines
  // point into it), a mapping of reserved() bytes that the caller unmaps; the feed no longer
  // does.
  unsigned char* release();
  size_t reserved() const { return reserved_; }
  // Ends the text at `at` (a piece start at or before avail): the reader is stopped, the rest
  // is not read, and cut_short says so.
  void cut(size_t at);
  // The text was ended before the input's end: the space was full, or cut or abandon was called.
  bool cut_short() const { return cut_short_; }
  // hungry(ctx) is called on the loading thread each time it is about to wait for bytes that
  // have not come yet (the lines made so far may then be handed on); it returns true to be
  // called again within wait_ms even if nothing comes, false to wait as long as nothing comes.
  void set_hungry(bool (*hungry)(void*), void* ctx) {
    hungry_ = hungry;
    hungry_ctx_ = ctx;
  }
  // From any thread: no more bytes are wanted; the loading thread's fill() ends the text with
  // what it has (cut_short) instead of waiting.
  void abandon();

 private:
  void read_all();
  void stop_reader();
  bool make_room(size_t end);
  int fd_;
  void (*wait_)(void*);
  void* ctx_;
  int wait_ms_;
  unsigned char* buffer_ = nullptr;
  size_t reserved_ = 0;   // address space set aside: the buffer never moves
  size_t committed_ = 0;  // of it, usable memory (the reader's)
  long long next_wait_ = 0;
  bool cut_short_ = false;
  bool (*hungry_)(void*) = nullptr;
  void* hungry_ctx_ = nullptr;

  // Shared with the reader thread.
  std::mutex mu_;
  std::condition_variable cv_;    // the reader has handed over more, or is done
  std::condition_variable room_;  // the loader has taken more, or wants no more
  size_t ready_ = 0;              // bytes the loader may read
  size_t taken_ = 0;              // bytes the loader has taken
  bool done_ = false;
  bool read_failed_ = false;
  bool no_memory_ = false;
  bool abandoned_ = false;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};
