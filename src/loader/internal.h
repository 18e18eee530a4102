// Shared by the loader's own files and its tests.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loader/bytes.h"
#include "loader/rules.h"

struct List;

namespace loader {

// The line rules' options as the settings give them (colours kept for piped text).
Options options_for(bool piped);

// Appends the piece as a line the list owns; throws OutOfStringSpace when it cannot be copied
// (the loader ends the program with "Out of String Space", from the thread that started it).
struct OutOfStringSpace {};
void store_line(List* list, const Piece& pc);
void store_text(List* list, std::string_view text, int flag, bool continues);
// Tests: the copy after this many more copies fails as when memory runs out (-1: none fails).
extern std::atomic<int64_t> copies_until_failure;

// Takes the piece at p when it is plain UTF-8 text (printable characters and blanks up to a
// line end or the column limit) as a view, as the line rules would: the position after it, or
// 0 when the piece is for the line rules.
size_t take_utf8_piece(Feed& feed, size_t p, State& st, List* list);
// Takes such pieces, and plain ASCII ones, from p while they start before limit: the position
// of the first piece it leaves (p when it takes none).
size_t take_utf8_pieces(Feed& feed, size_t p, size_t limit, State& st, List* list);
// The same a block at a time, for runs of many such pieces (tabs are kept when !expand_tabs):
// the position of the first piece it leaves, after which the line rules (when the next piece
// is not for them, the plain path) go on.
size_t take_utf8_blocks(Feed& feed, size_t p, size_t limit, State& st, List* list,
                        bool expand_tabs);
// The whole valid characters at the start of s[0, rest) while they fit in 79 columns, taken 64
// bytes at a time as far as a control byte, a byte that is not part of one, or the last 68
// bytes: how many bytes, with cols their columns and bmp the widths of the BMP.
int take_chunks(const unsigned char* s, int rest, const uint8_t* bmp, int& cols);

// How a stretch of the input ended: where the next piece starts (the boundary asked for), at
// the end of the input, or at a byte that makes the file not legal.
enum class RangeEnd { kBoundary, kEnd, kNotLegal };
// Loads the pieces from `from` (a piece start, with st the state there) until the next piece
// would start at `to`; st is then the state at `to`. Positions are offsets in the feed.
RangeEnd load_range(Feed& feed, size_t from, size_t to, State& st, List* list, const Options& opt,
                    const Hooks* hooks);
// A piece start near at in s[0, size): just after a line feed at or after at, preferably one
// after which no cut line carries on; 0 when no line feed follows at.
size_t boundary_near(const unsigned char* s, size_t size, size_t at, bool seven_bit);
// Tests: the fast loader classifies bytes with SSE2 even where AVX2 is there.
extern bool avx2_off;
// The clock of the progress bar (tests put a fake one in) and how often the load reports.
extern int64_t (*progress_clock)();
extern size_t report_every;
// The stretches load_file loads a mapped file in (0: chosen by the file's size and the
// processors there are; 1: one thread).
extern int parallel_parts;
// The bytes of each chunk load_parallel's threads take (0: chosen by what is left; tests set
// small ones). A chunk ends at the piece start boundary_near finds after that many.
extern size_t steal_chunk_bytes;
// Where load_file reads standard input from (tests put a pipe of their own there).
extern int stdin_fd;
// The most bytes (with their line records) of input that is read rather than mapped (0: half
// of the memory the machine and the limits leave).
extern size_t read_budget;

}  // namespace loader
