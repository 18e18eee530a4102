// The loader's reader for input that cannot be mapped (a pipe, a FIFO, standard input, a
// device): blocks read into one growing buffer, colour sequences removed from a pipe's text,
// and a word to the caller a few times a second while the input is slow to come.
#pragma once
#include <cstddef>

#include "app/loader_bytes.h"

class StreamFeed : public loader::Feed {
 public:
  // strip_colours: the colour sequences are removed before the line rules see the bytes.
  // wait(ctx) is called about every wait_ms while reading goes on (also while nothing comes).
  StreamFeed(int fd, bool strip_colours, void (*wait)(void*) = nullptr, void* ctx = nullptr,
             int wait_ms = 250);
  ~StreamFeed() override;
  StreamFeed(const StreamFeed&) = delete;
  StreamFeed& operator=(const StreamFeed&) = delete;
  bool fill() override;
  // Hands over the buffer (the lines point into it); the feed no longer frees it.
  unsigned char* release();
  // Bytes held for the text: the buffer's size.
  size_t capacity() const { return cap_; }

 private:
  bool grow(size_t room);
  int fd_;
  bool strip_;
  void (*wait_)(void*);
  void* ctx_;
  int wait_ms_;
  unsigned char* buffer_ = nullptr;
  size_t cap_ = 0;
  size_t tail_ = 0;  // bytes after avail that may begin a colour sequence
  long long next_wait_ = 0;
};
