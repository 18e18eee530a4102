// The headless platform: scripted keys in, cells out, a virtual clock, standard output and the
// processes recorded. Tests drive the whole program through it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/video.h"

// Thrown by platform_exit (and by the keyboard when the script has run out), so a test can
// see how the program ended.
struct HeadlessExit {
  int status;
  bool script_ended;  // the program asked for a key the script does not have
};

struct ScriptedKey {
  int word;             // BIOS keyboard word
  int64_t at_micros;    // the key arrives at this virtual time
  int resize_rows = 0;  // not a key: the terminal takes this height (rows) at that time
};

// The screen as it was when the program read a key (kept when record_screens is set).
struct Screenshot {
  std::vector<CellRow> cells;
  int cursor_row, cursor_col, cursor_start, cursor_end;
};

struct ProcessCall {
  std::string program;
  std::vector<std::string> args;
  bool exec;  // true for an overlay execution
  bool held = false;      // a key was waited for after the child, its screen kept
  std::string held_text;  // what was written after the child's output meanwhile
};

struct HeadlessState {
  std::deque<ScriptedKey> keys;
  int64_t now_micros = 0;
  std::string out;                 // what the program wrote to standard output
  std::vector<ProcessCall> calls;  // children run and programs executed
  int run_result = 0;              // what process_run answers
  // Called by process_run with the recorded call, while the child would run (tests look at
  // the files the child is given).
  std::function<void(const ProcessCall&)> on_run;
  bool exec_fails = true;           // process_exec returns (as when the program is missing)
  bool terminal = true;             // present_problem answers "" (else "Cannot open the terminal")
  int terminal_rows = kScreenRows;  // the height the presenter measures
  int flushes = 0;
  std::function<void()> on_flush;  // called at every flush (tests look at what it shows)
  int repaints = 0;                // present_repaint calls
  int sigint_ignored = 0;
  StdinKind stdin = StdinKind::kTerminal;  // what stdin_kind answers
  int stdin_replaced = 0;                  // stdin_from_terminal calls
  bool record_screens = false;             // keep a Screenshot at every key read
  std::vector<Screenshot> screens;         // one per key read, oldest first
};
extern HeadlessState headless;

void headless_reset();
// Queues a key word that arrives delay_micros after the previous queued key (or now).
void headless_push_word(int word, int64_t delay_micros = 0);
// Queues a change of the terminal's height, in its place among the keys.
void headless_push_resize(int rows, int64_t delay_micros = 0);
// The terminal has this height from now on, measured at once (as before the first draw).
void headless_set_terminal_rows(int rows);
