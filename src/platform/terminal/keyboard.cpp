// The terminal keyboard: keys read through ncurses in keypad mode, decoded into BIOS words,
// and the waits on the terminal that keep an idle program from using the processor.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/terminal/tty.h"

namespace {
// How long a poll that finds no key, after one that found none either, waits on the terminal:
// 5 ms more with each such poll, up to 20 ms. Input or a signal ends the wait at once, so keys
// are not delayed; only an idle program's loop comes round less often.
constexpr int kIdleWaitStepMillis = 5;
constexpr int kIdleWaitMaxMillis = 20;

KeyDecoder decoder;
int idle_polls = 0;  // polls in a row that found no key, with nothing else done between

// The decoder's input for an ncurses key code, or -1 for a code that is no key.
int input_of_curses(int c) {
  if (c >= 0 && c <= 0xFF) return c;
  if (c >= KEY_F(1) && c <= KEY_F(12)) return term_key_input(static_cast<TermKey>(c - KEY_F(1)));
  switch (c) {
    case KEY_HOME: case KEY_A1: case KEY_FIND: return term_key_input(TermKey::Home);
    case KEY_END: case KEY_C1: case KEY_SELECT: return term_key_input(TermKey::End);
    case KEY_PPAGE: case KEY_A3: return term_key_input(TermKey::PgUp);
    case KEY_NPAGE: case KEY_C3: return term_key_input(TermKey::PgDn);
    case KEY_UP: return term_key_input(TermKey::Up);
    case KEY_DOWN: return term_key_input(TermKey::Down);
    case KEY_LEFT: return term_key_input(TermKey::Left);
    case KEY_RIGHT: return term_key_input(TermKey::Right);
    case KEY_IC: return term_key_input(TermKey::Ins);
    case KEY_DC: return term_key_input(TermKey::Del);
    case KEY_BACKSPACE: return term_key_input(TermKey::Backspace);
    case KEY_ENTER: return term_key_input(TermKey::Enter);
    case KEY_BTAB: return term_key_input(TermKey::BackTab);
    default: return -1;
  }
}

// Feeds the decoder everything ncurses has, without waiting for more.
void take_input() {
  decoder.utf8 = tty.utf8;
  wtimeout(stdscr, 0);
  const int64_t at = clock_micros();
  int last = ERR;
  for (;;) {
    int c = wgetch(stdscr);
    if (c == ERR) break;
    last = c;
    if (c == KEY_RESIZE) {
      present_note_resize();
      continue;
    }
    int in = input_of_curses(c);
    if (in >= 0) decoder_feed(decoder, in, at);
  }
  // ncurses gives a lone Esc only after it waited the delay for more bytes.
  if (last == 0x1B) decoder_tick(decoder, at + decoder.delay_micros);
  decoder_tick(decoder, clock_micros());
}

// The terminal is taken for reading keys; false when there is none to read from.
bool keyboard_ready() {
  if (!tty.active && !present_take()) return false;
  return !tty.suspended;
}

int millis_until(int64_t deadline) {
  int64_t left = deadline - clock_micros();
  if (left <= 0) return 0;
  return static_cast<int>((left + 999) / 1000);
}
}  // namespace

bool wait_for_terminal(int timeout_ms) {
  pollfd fds[2] = {{tty.fd, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  int n = poll(fds, count, timeout_ms);
  if (n > 0 && count == 2 && (fds[1].revents & POLLIN)) drain_wake();
  check_ending_signal();
  if (resize_pending || continue_pending) present_flush();
  if (n <= 0) return false;
  // The terminal is gone: end as its hang-up signal ends the program.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) end_by_signal(SIGHUP);
  return (fds[0].revents & POLLIN) != 0;
}

void keyboard_note_activity() { idle_polls = 0; }

int bios_key_waiting() {
  present_flush();
  if (!keyboard_ready()) return -1;
  take_input();
  if (decoder.words.empty() && idle_polls <= kIdleWaitMaxMillis / kIdleWaitStepMillis) ++idle_polls;
  if (decoder.words.empty() && idle_polls > 1) {
    int wait = kIdleWaitStepMillis * (idle_polls - 1);
    int64_t deadline = decoder_deadline(decoder);
    if (deadline >= 0) wait = std::min(wait, millis_until(deadline));
    wait_for_terminal(wait);
    take_input();
  }
  if (decoder.words.empty()) return -1;
  idle_polls = 0;
  return decoder.words.front();
}

int bios_read_key() {
  present_flush();
  // With no terminal to read from, the Ctrl-Break keystroke lets the program end.
  if (!keyboard_ready()) return 0;
  for (;;) {
    take_input();
    if (!decoder.words.empty()) {
      int word = decoder.words.front();
      decoder.words.pop_front();
      idle_polls = 0;
      return word;
    }
    int64_t deadline = decoder_deadline(decoder);
    wait_for_terminal(deadline < 0 ? -1 : millis_until(deadline));
  }
}
