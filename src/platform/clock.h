// Time: the counting loops of the program are timed waits of 10 microseconds per pass.
#pragma once
#include <cstdint>

constexpr int64_t kPassMicros = 10;
// Flushes the screen, then waits passes x 10 microseconds.
void pause_passes(int64_t passes);
// Microseconds on a monotonic clock (virtual in the headless platform).
int64_t clock_micros();
