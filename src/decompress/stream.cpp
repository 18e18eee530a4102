// The decompressing thread: the decoder's blocks written to a pipe, counted against the limit.
#include "decompress/stream.h"

#include <string_view>

#include "decompress/decoders.h"

// The worker thread runs the decoder, whose blocks take writes to the pipe while the owner reads
// the other end. status_ has no lock: the worker alone writes it until finish has joined. Without
// a pipe no thread starts.
DecompressStream::DecompressStream(int fd, Compression c, uint64_t limit) : limit_(limit) {
  if (!pipe_open(pipe_)) return;
  worker_ = std::thread([this, fd, c] { run(fd, c); });
}

DecompressStream::~DecompressStream() {
  if (worker_.joinable()) finish();
}

bool DecompressStream::take(void* ctx, const unsigned char* bytes, size_t n) {
  DecompressStream& s = *static_cast<DecompressStream*>(ctx);
  // bytes never passes limit_, so the subtraction cannot wrap: with limit 10 and 8 written, 5 more
  // are cut to 2 and end as kLimit.
  const bool over = n > s.limit_ - s.status_.bytes;
  if (over) n = static_cast<size_t>(s.limit_ - s.status_.bytes);
  if (n > 0) {
    if (!write_all(s.pipe_.write.fd(), std::string_view(reinterpret_cast<const char*>(bytes), n))) {
      s.reader_gone_ = true;
      return false;
    }
    s.status_.bytes += n;
    s.status_.ends_line = bytes[n - 1] == '\n';
  }
  if (over) s.status_.end = DecompressEnd::kLimit;
  return !over;
}

void DecompressStream::run(int fd, Compression c) {
  pipe_writer_thread();
  const DecodeEnd end =
      c == Compression::kGzip ? decode_gzip(fd, take, this) : decode_archive(fd, c, take, this);
  if (end == DecodeEnd::kDamaged) status_.end = DecompressEnd::kDamaged;
  pipe_.write.close();  // the reader sees the end of the text
}

DecompressStatus DecompressStream::finish() {
  // Closed before the join, or a worker blocked on a full pipe would never end.
  pipe_.read.close();
  if (worker_.joinable()) worker_.join();
  if (reader_gone_) status_.end = DecompressEnd::kClean;
  return status_;
}
