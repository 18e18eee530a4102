// Compressed files read as their text, and the word when a file's text ends at damage.
#include "loader/compressed.h"

#include <string>

#include "containers/list.h"
#include "decompress/stream.h"
#include "document/document.h"

int load_compressed(int fd, Compression c, int (*load_piped)(int text_fd, void* ctx), void* ctx) {
  // No limit of the stream's own: the piped text's budget ends a text that expands without end
  // (the reader stops, and with it the stream).
  DecompressStream stream(fd, c, kNoTextLimit);
  if (!stream.started()) return 0;
  doc.decompressed = 1;
  const int ok = load_piped(stream.read_fd(), ctx);
  const DecompressStatus status = stream.finish();
  if (status.end != DecompressEnd::kDamaged) return ok;
  int64_t lines = doc.lines->count;
  // A last line that the damage cut is shown, but is not whole.
  if (!status.ends_line && lines > 0) --lines;
  doc.damaged_after = lines;
  doc.load_note = "The compressed file is damaged after line " + std::to_string(lines);
  return ok;
}
