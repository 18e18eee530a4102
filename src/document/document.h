// The open text: its lines (the main buffer), what they point into and its watch, its count and
// status line, what the message row was told of its lost lines, and the load's word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct List;

// Bytes the lines point into (a mapped file, or the space piped input was read into), unmapped
// when the document is reset.
struct KeptBytes {
  const void* base = nullptr;
  size_t size = 0;
};

// What the message row has told of bytes lost under the program.
struct LostLinesTold {
  size_t cut = SIZE_MAX;  // the shortest size the file was told cut to
  uint64_t failures = 0;  // unreadable pages told of
};

struct Document {
  List* lines = nullptr;  // the main buffer: made by document_reset, kept to the end of the run
  int loaded = 0;         // the load is over and browsing has begun
  int short_file = 0;     // fewer lines than a page and one (set by the frame)
  int64_t line_count = 0;
  int colours = 0;  // the lines keep their colour sequences (set by the loader)
  std::string status_line;
  std::vector<KeptBytes> kept;
  LostLinesTold lost;
  // A word on how the load ended for the message row until the next key ("" when none); the
  // browse loop shows it once and clears it.
  std::string load_note;
  int decompressed = 0;       // the text was decompressed from the file (set by the loader)
  int64_t damaged_after = -1;  // the compressed file was damaged after this line (-1: it was not)
};
extern Document doc;

// Keeps bytes the lines point into until the next reset.
void document_keep(const void* base, size_t size);
// The kept bytes at old_base are unmapped now and those at base kept in their place (the lines
// point into a new mapping of the same bytes); the same base: only its size changes.
void document_replace_kept(const void* old_base, const void* base, size_t size);
// Forgets the open text: the lines freed and made anew (empty), the kept bytes unmapped, the
// watch of a mapped file ended, every count and word back to its start value.
void document_reset();
