// The loader: turns the raw bytes of a text file into display lines of at most 79 columns.
//
// A load runs on a thread of its own behind the browser: the lines it makes join the open
// document (doc.lines) only when the browser takes them (load_take), on the browser's thread,
// so that nothing else ever writes the main buffer and nothing reads it half-made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How far a load has come: done of total bytes, or, when the size is not known (total 0), lines
// read so far. It is told only once a load has taken a third of a second, then at most four
// times a second, and once more at the end (done = total) when it was told before.
using LoadProgress = void (*)(size_t done, size_t total, int64_t lines);

// Starts loading settings.file_name (or standard input) into the document and returns once it
// holds first_lines lines, or some lines and no more came for a moment, or the load is over,
// telling progress meanwhile (nobody when it is null). Returns 0 when the file cannot be opened, or when the load ended before returning and
// found the text not legal (or reading failed); 1 otherwise. A text found not legal later ends
// there and says so in doc.load_note.
int load_start(int64_t first_lines, LoadProgress progress = nullptr);
// The lines made since the last call join the document (doc.lines, doc.line_count); when the
// load is over, its word goes to doc.load_note. Input that stops in the middle of a line shows
// that line as far as it came, replaced when more comes. True when lines came or the load ended.
bool load_take();
// The first line that came or was made again (an unfinished last line shown as far as it goes
// is replaced as more of it comes) since the last call; 0 when none.
int64_t load_changed_from();
// A load runs (more lines may come).
bool load_running();
// The last load is over and found the text legal to its end.
bool load_ended_whole();
// Takes lines until the document holds n of them or the load is over: true then. Every few
// milliseconds meanwhile give_up() is asked (when not null); when it says so, false at once.
bool load_wait(int64_t n, bool (*give_up)());
// Ends the running load where it is: the text ends with what was made (taken at once).
void load_stop();

// The whole load at once: load_start and load_wait to the end. Returns as load_start, and 0
// too when the text was found not legal at any place.
int load_file(LoadProgress progress = nullptr);
// The load stopped, the open document made anew (document_reset) and the tests' settings of the
// loader undone.
void loader_reset();
