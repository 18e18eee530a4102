// The terminal platform's clock: the monotonic clock and the timed waits of the counting loops.
#include "platform/clock.h"

#include <time.h>

#include <cerrno>

#include "platform/presenter.h"
#include "platform/terminal/tty.h"

int64_t clock_micros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void pause_passes(int64_t passes) {
  present_flush();
  keyboard_note_activity();
  if (passes <= 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t micros = passes * kPassMicros;
  timespec until{now.tv_sec + static_cast<time_t>(micros / 1000000),
                 now.tv_nsec + static_cast<long>(micros % 1000000) * 1000};
  if (until.tv_nsec >= 1000000000) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000;
  }
  // A signal cuts the sleep short: end or redraw as it asks, then sleep on to the same time.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    check_ending_signal();
    if (resize_pending) present_flush();
  }
}
