// The headless platform's implementation of the keyboard, presenter, clock, processes and exits.
#include "platform/headless/headless.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/video.h"

// Plays a scripted session against the program in one thread of virtual time. A poll or read first
// applies resizes at the head of the queue, then flushes, then looks at the next key; the clock
// moves through polls, reads and pauses, never by real time. Everything is kept in this one
// global, which a reset replaces whole, so keys, hooks and settings must be put in after it.
// Endings are thrown as HeadlessExit, which unwinds to the test.
HeadlessState headless;

namespace {
constexpr int64_t kPollMicros = 5000;
}

void headless_reset() {
  headless = HeadlessState{};
  video_reset();
}

void headless_push_word(int word, int64_t delay_micros) {
  // Delays add up along the queue: at time 0, pushes with delays 100 and 50 arrive at 100 and 150.
  int64_t base = headless.keys.empty() ? headless.now_micros : headless.keys.back().at_micros;
  headless.keys.push_back(ScriptedKey{word, base + delay_micros});
}

void headless_push_resize(int rows, int64_t delay_micros) {
  headless_push_word(0, delay_micros);
  // The entry goes in as a key of word 0 and becomes a resize only when rows is above 0.
  headless.keys.back().resize_rows = rows;
}

void headless_set_terminal_rows(int rows) {
  headless.terminal_rows = rows;
  video_fit_terminal(rows);
}

namespace {
// Resizes at the head of the script happen once their time has come; a read of a key waits
// for them (the virtual clock moves on). True when one happened.
bool take_resizes(bool waiting) {
  bool taken = false;
  while (!headless.keys.empty() && headless.keys.front().resize_rows > 0) {
    const ScriptedKey& k = headless.keys.front();
    if (k.at_micros > headless.now_micros) {
      // A poll leaves a resize that is still to come in the queue; a blocking read moves the clock
      // forward to it instead.
      if (waiting) return taken;
      headless.now_micros = k.at_micros;
    }
    headless.terminal_rows = k.resize_rows;
    headless.keys.pop_front();
    taken = true;
  }
  return taken;
}
}  // namespace

// The scripted keys come by the virtual clock: a rest changes nothing, nothing needs waking.
void keyboard_rest(bool) {}
void keyboard_wake() {}

int bios_key_waiting() {
  // A poll that sees the terminal resized sees no key yet, as on the terminal.
  if (take_resizes(true)) {
    present_flush();
    return -1;
  }
  present_flush();
  // An empty script ends the run here, since a program polling for a key would otherwise loop
  // forever.
  if (headless.keys.empty()) throw HeadlessExit{-1, true};
  const ScriptedKey& k = headless.keys.front();
  // The key stays queued, so polling again gives the same word until bios_read_key takes it.
  if (k.at_micros <= headless.now_micros && k.resize_rows == 0) return k.word;
  // Each fruitless poll costs 5000 microseconds, so polling loops reach later keys: from 0, a key
  // due at 12000 is seen by the fourth poll, at 15000.
  headless.now_micros += kPollMicros;
  return -1;
}

int bios_read_key() {
  take_resizes(false);
  present_flush();
  if (headless.keys.empty()) throw HeadlessExit{-1, true};
  if (headless.record_screens) {
    // Taken after the flush and before the key is removed, so it shows what the user would be
    // answering.
    Screenshot& shot = headless.screens.emplace_back();
    shot.cells = video.cells;
    shot.cursor_row = video.cursor_row;
    shot.cursor_col = video.cursor_col;
    shot.cursor_start = video.cursor_start;
    shot.cursor_end = video.cursor_end;
  }
  ScriptedKey k = headless.keys.front();
  headless.keys.pop_front();
  // A key already overdue leaves the clock alone; time never runs backwards.
  if (k.at_micros > headless.now_micros) headless.now_micros = k.at_micros;
  return k.word;
}

bool present_flush() {
  ++headless.flushes;
  video_fit_terminal(headless.terminal_rows);
  if (headless.on_flush) headless.on_flush();
  // Cleared after the hook, which can therefore still see the scrolls of this flush.
  video.scrolls.clear();
  return true;
}
void present_measure() { video_fit_terminal(headless.terminal_rows); }
std::string present_problem() { return headless.terminal ? "" : "Cannot open the terminal"; }
void present_repaint() { ++headless.repaints; }
void present_close() {}
void present_suspend() {}
void present_resume() {}

void pause_passes(int64_t passes) {
  present_flush();
  if (passes > 0) headless.now_micros += passes * kPassMicros;
}
int64_t clock_micros() { return headless.now_micros; }

int process_run(const std::string& program, const std::vector<std::string>& args) {
  headless.calls.push_back(ProcessCall{program, args, false, false, ""});
  if (headless.on_run) headless.on_run(headless.calls.back());
  return headless.run_result;
}

int process_run(const std::string& program, const std::vector<std::string>& args,
                const RunHold& hold) {
  const int status = process_run(program, args);
  if (hold.always || (hold.on_failure && status != 0)) {
    // Noted before the key is read, because an exhausted script throws there and the record must
    // already be complete.
    headless.calls.back().held = true;
    headless.calls.back().held_text = hold.text;
    bios_read_key();  // the key that ends the wait
  }
  return status;
}

void process_exec(const std::string& program, const std::vector<std::string>& args) {
  headless.calls.push_back(ProcessCall{program, args, true, false, ""});
  // Returning stands for a failed exec; a successful one never comes back, so it is thrown as an
  // exit with status 0.
  if (!headless.exec_fails) throw HeadlessExit{0, false};
}

void stdout_write(std::string_view text) { headless.out.append(text); }
void stdout_bell() { headless.out.append("\a"); }
void platform_exit(int status) {
  // Temporary files go first, as nothing after the throw would run here.
  temp_remove_all();
  throw HeadlessExit{status, false};
}
void platform_install_signals() {}
void platform_ignore_interrupt() { ++headless.sigint_ignored; }
StdinKind stdin_kind() { return headless.stdin; }
void stdin_from_terminal() { ++headless.stdin_replaced; }
