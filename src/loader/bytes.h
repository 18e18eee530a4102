// The loader below the file: bytes in, line records out. Used by load_file, the tests, the
// fuzz targets and the benchmarks.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "loader/rules.h"

struct List;

namespace loader {

// The bytes being loaded. base[0, avail) is there; fill() reads more (base may move: line
// records hold offsets) and returns false when no more comes (complete is then set, and
// failed too when reading failed).
class Feed {
 public:
  const unsigned char* base = nullptr;
  size_t avail = 0;
  bool complete = true;
  bool failed = false;
  virtual ~Feed() = default;
  virtual bool fill() { return false; }
  // True when fill() would wait now: nothing more has come yet (the bytes there are then made
  // into lines as far as they can be without waiting).
  virtual bool would_wait() { return false; }
  // Where the piece being made starts and the rules' state there, kept as the loader goes when
  // track_pieces is set (so that a caller waiting for input can show the unfinished line).
  bool track_pieces = false;
  size_t piece_at = 0;
  State piece_state;
  void at_piece(size_t p, const State& st) {
    if (!track_pieces) return;
    piece_at = p;
    piece_state = st;
  }
};

// Bytes that are all there from the start.
class BlockFeed : public Feed {
 public:
  BlockFeed(const char* data, size_t size) {
    base = reinterpret_cast<const unsigned char*>(data);
    avail = size;
  }
};

// Reads a feed byte by byte for the line rules, asking it for more bytes as they are needed;
// at_stop tells when the reader has reached stop (a stretch's end).
class FeedReader {
 public:
  explicit FeedReader(Feed& feed, size_t pos = 0, size_t stop = SIZE_MAX)
      : feed_(feed), pos_(pos), stop_(stop) {}
  int get() {
    if (pos_ >= feed_.avail && !more()) return -1;
    return feed_.base[pos_++];
  }
  int peek() {
    if (pos_ >= feed_.avail && !more()) return -1;
    return feed_.base[pos_];
  }
  int peek_at(size_t k) {
    while (pos_ + k >= feed_.avail)
      if (feed_.complete || !feed_.fill()) return -1;
    return feed_.base[pos_ + k];
  }
  size_t pos() const { return pos_; }
  bool at_stop() const { return pos_ == stop_; }

 private:
  bool more() {
    while (pos_ >= feed_.avail)
      if (feed_.complete || !feed_.fill()) return false;
    return true;
  }
  Feed& feed_;
  size_t pos_;
  size_t stop_;
};

// Told every `every` bytes how many bytes are done (they will not be read again while loading).
struct Hooks {
  void (*progress)(void* ctx, size_t done) = nullptr;
  void* ctx = nullptr;
  size_t every = size_t{4} << 20;
};

// Loads the feed into list (which must be empty): 1 when the whole input was read, 0 when it
// is not a legal text file or reading failed. Plain lines become views of feed.base (the list's
// source), the others owned strings. "Out of String Space" when a line cannot be copied.
int load_feed(Feed& feed, List* list, const Options& opt, const Hooks* hooks = nullptr);

// How a parallel load tells its progress: release(ctx, from, to) from any of its threads when
// the whole pages of [from, to) are done with (once after each chunk), ahead (below) for the
// bytes read next, in file order, tick(ctx, done) on the calling thread a few times a second
// with the bytes done in all.
struct ParallelHooks {
  void (*release)(void* ctx, size_t from, size_t to) = nullptr;
  // ahead(ctx, from, to) from any of the threads, once for each byte, from the start on: the
  // bytes of [from, to) are wanted soon.
  void (*ahead)(void* ctx, size_t from, size_t to) = nullptr;
  void (*tick)(void* ctx, size_t done) = nullptr;
  void* ctx = nullptr;
  size_t page = 4096;
  size_t every = size_t{4} << 20;
  // Set (from any thread): the chunks stop where they are, within `every` bytes; the lines
  // up to there are joined and the load ends as at the end of the input.
  const std::atomic<bool>* stop = nullptr;
};

// Where a load that read its input of `size` bytes to the end began its last stretch: st is
// the line rules' state at `at`, a piece start (what following the text on needs, without
// making its lines again from the start).
struct LoadedEnd {
  size_t size = 0;
  size_t at = 0;
  State st;
};

// Loads data[from, size) into list (which must be empty) on `parts` threads, each taking the
// next chunk of whole lines (a few MiB, smaller towards the end) as it is free, and joins them
// in file order: the lines and the result are exactly those of load_feed (from a piece start at
// from, with st the state there). A chunk is begun on the guess that no cut line and no
// underlining carry into it; where one does, it is loaded again, in order, once the chunk
// before it is done. When the input was read to its end and found legal, *end (when not null)
// tells where the last chunk began.
int load_parallel(const char* data, size_t size, List* list, const Options& opt, int parts,
                  const ParallelHooks* hooks = nullptr, size_t from = 0, State st = State{},
                  LoadedEnd* end = nullptr);

// The byte-by-byte loader, every line an owned string: the reference the fast loader must equal.
int load_reference(Feed& feed, List* list, const Options& opt);
// The same over a descriptor read through a buffer.
int load_reference_fd(int fd, List* list, const Options& opt);

}  // namespace loader

// The bytes as one block with the options of settings (seven_bit_mode, expand_tabs); views
// point into data, which must outlive the list. Returns as load_feed.
int load_bytes(const char* data, size_t size, List* list);
