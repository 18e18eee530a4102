// The byte-by-byte loader: the line rules over a buffered reader, every line an owned string.
// The fast loader must give exactly the same lines and flags.
#include <cstring>

#include "containers/list.h"
#include "core/fatal.h"
#include "loader/bytes.h"
#include "loader/internal.h"
#include "platform/file_io.h"

namespace loader {

namespace {

// Reads a descriptor in blocks; keeps only the current block.
class FdReader {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  int get() {
    if (pos_ >= len_ && !more()) return -1;
    return buf_[pos_++];
  }
  int peek() {
    if (pos_ >= len_ && !more()) return -1;
    return buf_[pos_];
  }
  int peek_at(size_t k) {
    while (pos_ + k >= len_)
      if (!keep_more()) return -1;
    return buf_[pos_ + k];
  }
  bool at_stop() const { return false; }
  bool failed = false;

 private:
  // Reads more behind the bytes not yet taken (moved to the front of the block).
  bool keep_more() {
    if (done_) return false;
    std::memmove(buf_, buf_ + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    const int64_t n = read_some(fd_, buf_ + len_, sizeof buf_ - len_);
    if (n <= 0) {
      failed = n < 0;
      done_ = true;
      return false;
    }
    len_ += static_cast<size_t>(n);
    return true;
  }
  bool more() {
    if (done_) return false;
    const int64_t n = read_some(fd_, buf_, sizeof buf_);
    if (n <= 0) {
      failed = n < 0;
      done_ = true;
      return false;
    }
    len_ = static_cast<size_t>(n);
    pos_ = 0;
    return true;
  }
  int fd_;
  unsigned char buf_[1 << 16];
  size_t pos_ = 0, len_ = 0;
  bool done_ = false;
};

template <class Reader>
int load_all(Reader& in, List* list, const Options& opt) {
  State st;
  Piece pc;
  try {
    for (;;) {
      LineResult r = read_line(in, st, opt, pc);
      if (r == LineResult::kNotLegal) return 0;
      if (r != LineResult::kLine) return 1;
      store_line(list, pc);
    }
  } catch (const OutOfStringSpace&) {
    fatal_error("Out of String Space");
  }
}

}  // namespace

int load_reference(Feed& feed, List* list, const Options& opt) {
  FeedReader in(feed);
  int ok = load_all(in, list, opt);
  return feed.failed ? 0 : ok;
}

int load_reference_fd(int fd, List* list, const Options& opt) {
  auto* in = new FdReader(fd);
  int ok = load_all(*in, list, opt);
  if (in->failed) ok = 0;
  delete in;
  return ok;
}

}  // namespace loader
