// The terminal keyboard: the terminal's bytes read in blocks and decoded into BIOS words, and
// the waits on the terminal that keep an idle program from using the processor.
#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/clock.h"
#include "platform/file_watch.h"
#include "platform/key_decoder.h"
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
bool resting = false;  // the next idle poll waits with no timer (the browse loop said so)

// The key sequences of the terminal's terminfo entry, found once the terminal is set up.
std::vector<TerminfoKey> listed_keys;
bool listed_keys_known = false;

// The listed key whose whole sequence begins s[0, n), or nullptr.
const TerminfoKey* listed_key_at(const unsigned char* s, ssize_t n) {
  if (!listed_keys_known) {
    listed_keys = terminfo_keys();
    listed_keys_known = tty.active;
  }
  for (const TerminfoKey& k : listed_keys)
    if (static_cast<size_t>(n) >= k.bytes.size() && std::equal(k.bytes.begin(), k.bytes.end(), s))
      return &k;
  return nullptr;
}

// The terminal's bytes are read a block at a time: one read() of what is waiting.
constexpr size_t kReadBlock = 4096;

// Reads one block of what the terminal has waiting into the decoder, without waiting for more;
// false when nothing was waiting. The descriptor stays blocking (it shares its open file with
// the screen's output), so it is read only after poll() found input.
bool read_block() {
  for (;;) {
    pollfd fd{tty.fd, POLLIN, 0};
    const int ready = poll(&fd, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(fd.revents & POLLIN)) return false;
    unsigned char block[kReadBlock];
    const ssize_t n = read(tty.fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // End of input (a hang-up) or an error: the wait on the terminal sees it and ends.
    if (n <= 0) return false;
    const int64_t at = clock_micros();
    for (ssize_t i = 0; i < n; ++i) {
      // A sequence the terminfo entry lists is that key, whatever form it has; the decoder
      // knows the common forms of the others.
      const TerminfoKey* k =
          block[i] == 0x1B && decoder.held_count == 0 ? listed_key_at(block + i, n - i) : nullptr;
      if (k) {
        decoder_feed(decoder, term_key_input(k->key), at);
        i += static_cast<ssize_t>(k->bytes.size()) - 1;
      } else {
        decoder_feed(decoder, block[i], at);
      }
    }
    return true;
  }
}

// Feeds the decoder what the terminal has. With whole keys already decoded the rest stays in
// the terminal until they are taken; an escape sequence or UTF-8 character cut off at the end
// of a block is completed from what is waiting at once, so the Esc delay never splits it.
void take_input() {
  decoder.utf8 = tty.utf8;
  if (decoder.words.empty() || decoder.held_count > 0) {
    while (read_block() && decoder.held_count > 0) {
    }
  }
  decoder_tick(decoder, clock_micros());
}

// Whether a key call may leave the screen as it is: a whole key is waiting, so the program
// will draw again before it could wait. A key that was looked at and left waiting (a loop that
// keeps a Ctrl-Break for later) lets the next look flush, so such a loop still shows.
bool peeked = false;  // the last key call looked at the waiting key without taking it
bool may_skip_flush(bool look) {
  if (decoder.words.empty() || !tty.active || tty.suspended) return false;
  return !(look && peeked);
}

void flush_unless_keys_wait(bool look) {
  if (may_skip_flush(look))
    check_ending_signal();
  else
    present_flush();
}

// The terminal is taken for reading keys; false when there is none to read from.
// A terminal that cannot be taken ends the program: without it no key can ever come.
bool keyboard_ready() {
  if (!tty.active && !present_take()) present_unavailable();
  return !tty.suspended;
}

int millis_until(int64_t deadline) {
  int64_t left = deadline - clock_micros();
  if (left <= 0) return 0;
  return static_cast<int>((left + 999) / 1000);
}
}  // namespace

bool wait_for_terminal(int timeout_ms) {
  // The terminal, then the wake pipe and the file watches when there are any.
  pollfd fds[3] = {{tty.fd, POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
  nfds_t count = 1;
  for (int fd : {wake_fd(), file_watch_poll_fd()})
    if (fd >= 0) fds[count++].fd = fd;
  int n = poll(fds, count, timeout_ms);
  for (nfds_t i = 1; n > 0 && i < count; ++i) {
    if (!(fds[i].revents & POLLIN)) continue;
    if (fds[i].fd == wake_fd())
      drain_wake();
    else
      file_watch_drain();
  }
  check_ending_signal();
  if (resize_pending || continue_pending) present_flush();
  if (n <= 0) return false;
  // The terminal is gone: end as its hang-up signal ends the program.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) end_by_signal(SIGHUP);
  return (fds[0].revents & POLLIN) != 0;
}

void keyboard_note_activity() { idle_polls = 0; }

void keyboard_rest(bool rest) { resting = rest; }

int bios_key_waiting() {
  flush_unless_keys_wait(true);
  if (!keyboard_ready()) return -1;
  take_input();
  if (decoder.words.empty() && idle_polls <= kIdleWaitMaxMillis / kIdleWaitStepMillis) ++idle_polls;
  const bool rest = resting;
  resting = false;
  if (decoder.words.empty() && idle_polls > 1) {
    int wait = rest ? -1 : kIdleWaitStepMillis * (idle_polls - 1);
    int64_t deadline = decoder_deadline(decoder);
    if (deadline >= 0) wait = wait < 0 ? millis_until(deadline) : std::min(wait, millis_until(deadline));
    wait_for_terminal(wait);
    take_input();
  }
  peeked = !decoder.words.empty();
  if (!peeked) return -1;
  idle_polls = 0;
  return decoder.words.front();
}

int bios_read_key() {
  flush_unless_keys_wait(false);
  peeked = false;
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
