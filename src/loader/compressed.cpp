// Compressed files read as their text, and what is told when a file's text ends early: damaged,
// or stopped at the limit.
#include "loader/compressed.h"

#include <string>

#include "containers/list.h"
#include "core/settings.h"
#include "decompress/stream.h"
#include "loader/loader.h"

namespace {
// How the last compressed file's text ended; written by load_compressed.
struct CompressedEnd {
  DecompressEnd end = DecompressEnd::kClean;
  int64_t good_lines = 0;  // the lines read whole before the fault or the limit
};
CompressedEnd last;
}  // namespace

int load_compressed(int fd, Compression c, int (*load_piped)(int text_fd, void* ctx), void* ctx) {
  DecompressStream stream(fd, c, decompress_limit());
  if (!stream.started()) return 0;
  settings.decompressed = 1;
  const int ok = load_piped(stream.read_fd(), ctx);
  const DecompressStatus status = stream.finish();
  last.end = status.end;
  int64_t lines = main_buffer->count;
  // A last line that the fault cut is shown, but is not whole.
  if (!status.ends_line && lines > 0) --lines;
  last.good_lines = lines;
  return ok;
}

std::string load_notice() {
  const std::string after = std::to_string(last.good_lines);
  switch (last.end) {
    case DecompressEnd::kDamaged: return "The compressed file is damaged after line " + after;
    case DecompressEnd::kLimit:
      return "The decompressed text passed the memory limit: lines after " + after +
             " were not read";
    case DecompressEnd::kClean: break;
  }
  return "";
}

bool load_damaged_within(int64_t lines) {
  return last.end == DecompressEnd::kDamaged && last.good_lines < lines;
}

void compressed_reset() { last = CompressedEnd{}; }
