// The lines of a load that goes on behind the browser.
#pragma once
#include <cstdint>

constexpr int64_t kAllLines = INT64_MAX;
// The lines the load made since the last look join the text: the status line tells the count
// (with its growing sign while the load goes on), the page is drawn again when it had rows to
// fill, and the frame follows a text that is no longer shorter than a page.
void take_loaded_lines();
// Waits for the first n lines of the text while the load goes on ("Please Wait - Processing
// Command" on the message row after a moment; Ctrl-C stops the wait): the command that needs
// them then works on the lines there are.
void need_lines(int64_t n);
// Lines of a followed file came from line changed_from on (an unfinished last line made again
// among them), or some went (dropped): the status line tells the count, and the page is drawn
// again where it shows any of them. Nothing when neither.
void show_followed_lines(int64_t changed_from, bool dropped);
// What the status line and the page were last drawn with is forgotten (a new browse loop).
void loading_reset();
