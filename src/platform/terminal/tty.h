// The terminal platform's shared state: the controlling terminal, whether the program holds
// it, and the flags its signal handlers raise. Only src/platform/terminal includes this.
#pragma once
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

// The controlling terminal as the presenter holds it. Written by presenter.cpp.
struct TtyState {
  int fd = -1;              // /dev/tty, open for reading and writing (-1 before it is opened)
  bool active = false;      // the program holds the terminal: raw mode on the alternate screen
  bool suspended = false;   // handed to a child in cooked mode, alternate screen kept
  bool utf8 = false;        // the locale's characters are UTF-8 (keys are read as such)
  bool signal_keys = true;  // until the browse loop starts, Ctrl-C raises SIGINT (cbreak mode)
};
extern TtyState tty;

// Raised by the signal handlers (system.cpp); read by the key poll, the flush and the pauses.
extern volatile sig_atomic_t resize_pending;  // SIGWINCH came: measure and redraw
extern volatile sig_atomic_t ending_signal;   // SIGTERM, SIGHUP or SIGQUIT came: end
// SIGCONT came: the program was stopped, and whoever had the terminal meanwhile may have left
// it in cooked mode; the next flush takes it back and repaints the whole screen.
extern volatile sig_atomic_t continue_pending;
// The child the program waits for (process.cpp), 0 when none: an ending signal hangs it up.
extern volatile sig_atomic_t waited_child;
// The read end of the pipe the handlers write a byte to, so a wait on the terminal wakes up
// (-1 before the handlers are installed).
int wake_fd();
// Empties the wake pipe.
void drain_wake();

// The child the program waits for, so that an ending signal hangs it up first (process.cpp).
void child_started(pid_t pid);
void child_ended();
// Ends the program when an ending signal came: restores the terminal, exits 128 + signal.
void check_ending_signal();
// Hands the program's memory to a helper process that gives it back after the program has
// ended or become another program, so neither waits for the teardown of a big buffer.
void leave_memory_behind();
// Ends the program as the signal does: terminal restored, status 128 + sig.
[[noreturn]] void end_by_signal(int sig);

// Chooses the terminal description (terminfo.cpp): TERM's own when terminfo has it, else for
// a TERM it does not know a built-in choice of an xterm or ANSI one, left in type ("" for
// TERM's own). Returns "" when one will do, else why not ("TERM=dumb cannot move the cursor").
std::string terminfo_choose(int fd, std::string& type);
// Appends a terminfo string with its padding worked out (terminfo.cpp).
void terminfo_append(std::string& s, const char* text);
// Appends what sets plain attributes and the terminal's own colours.
void terminfo_append_plain_attributes(std::string& s);
// Makes ncurses believe the terminal has other attributes than it has, so the next update
// sets them afresh (after the terminal was reset behind its back).
void terminfo_forget_attributes();
// The escape sequences the terminal's terminfo entry lists for the keys the program knows,
// the longest first; empty before the terminal is set up.
struct TerminfoKey {
  std::string bytes;
  TermKey key;
};
std::vector<TerminfoKey> terminfo_keys();

// Works out the colours the terminal has, once ncurses has its screen (cells.cpp).
void cells_setup();
// Draws a cell of the video buffer at terminal row trow in stdscr. (Cell is only declared:
// terminfo.cpp includes term.h, whose macros clash with names in video.h.)
struct Cell;
// Draws the cell at col of a screen row on terminal row trow: a wide character whose right half
// follows takes two cells, half of one alone shows as a blank. Returns the cells drawn.
int cells_draw(int trow, int col, const Cell* line);
// True when every colour of a cell can be set explicitly with setaf/setab (16 or 8 colours
// with a pair for each); cells_append_sgr then works.
bool cells_explicit_colours();
// Appends what changes the terminal's attributes from those of attribute byte from (-1: plain,
// as after sgr0) to those of to.
void cells_append_sgr(std::string& out, int from, uint8_t to);

// Writes all of s to the terminal (presenter.cpp).
void tty_write_all(const std::string& s);
// The terminal's signal keys (Ctrl-C, Ctrl-\, Ctrl-Z) stay on while the program is taken
// (cbreak instead of raw mode) until this is called with false; then raw mode, for good.
void present_signal_keys(bool on);
// Takes the terminal for the program (opens it on first use). False when there is none.
bool present_take();
// What an emergency restore writes (leave the alternate screen, show the cursor, plain
// attributes), worked out while the terminal is taken so a crash handler needs only write().
// nullptr: the terminal is not held, and an ending signal ends the program at once.
void emergency_set(const char* text, int length);
// Puts the terminal's modes back as they were found and writes the emergency text, the keys
// typed and not read discarded; only write(), tcflush() and tcsetattr(), so a signal handler
// can call it.
void emergency_restore();
// The emergency text and the modes found, without the rest of emergency_restore (typed keys
// kept, the stop signal for a background terminal left as it is): what a stop does.
void emergency_write();
// The terminal modes found at start, for emergency_restore (set when the terminal is taken).
struct termios;
void emergency_save_modes(const struct termios& modes);

// Waits until the terminal has input, a signal came, or timeout_ms passed (-1: no limit).
// Handles what the signal asked for. Returns true when the terminal has input.
bool wait_for_terminal(int timeout_ms);
// The idle-poll counter of the keyboard goes back to 0 (the program did something else).
void keyboard_note_activity();
