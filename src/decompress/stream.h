// A compressed file read as its text: a thread decompresses it into a pipe, whose read end is
// read as piped text is (as if it were standard input), and the way it ended is asked for after.
#pragma once
#include <cstdint>
#include <thread>

#include "decompress/format.h"
#include "platform/pipe.h"

enum class DecompressEnd {
  kClean,    // the whole text, every check passed (or the reader stopped reading first)
  kDamaged,  // the file is cut short or corrupt after `bytes` bytes of text
  kLimit,    // the text passed the limit: `bytes` (the limit) were given, the rest was not read
};

struct DecompressStatus {
  DecompressEnd end = DecompressEnd::kClean;
  uint64_t bytes = 0;      // bytes of text written to the pipe
  bool ends_line = true;   // they end in a line feed (or there are none)
};

// A stream with no limit of its own (its reader's budget stops it).
constexpr uint64_t kNoTextLimit = UINT64_MAX;

class DecompressStream {
 public:
  // Starts decompressing the open regular file fd (in format c, read from its first byte; fd
  // stays the caller's) into the pipe, at most limit bytes (then kLimit).
  DecompressStream(int fd, Compression c, uint64_t limit);
  ~DecompressStream();
  DecompressStream(const DecompressStream&) = delete;
  DecompressStream& operator=(const DecompressStream&) = delete;

  // False when no pipe could be made (nothing is then read).
  bool started() const { return worker_.joinable(); }
  // The end the text is read from, up to its end (the pipe's end of file).
  int read_fd() const { return pipe_.read.fd(); }
  // Closes the read end (a writer still writing then stops) and waits for the thread: how the
  // text ended. Called once the text has been read.
  DecompressStatus finish();

 private:
  void run(int fd, Compression c);
  static bool take(void* ctx, const unsigned char* bytes, size_t n);
  PipeEnds pipe_;
  uint64_t limit_;
  DecompressStatus status_;  // written by the thread, read after it has ended
  bool reader_gone_ = false;
  std::thread worker_;
};
