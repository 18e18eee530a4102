// Fuzz-target support: a clean program state on the headless platform, and the way a broken
// invariant or an unexpected program end stops the fuzzer.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless/headless.h"

// Stops the run with a message; libFuzzer keeps the input that did it.
[[noreturn]] inline void fuzz_fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "\nFUZZ INVARIANT BROKEN: %.*s\n", static_cast<int>(what.size()),
               what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "  detail: ");
    for (unsigned char c : detail) {
      if (c >= 0x20 && c < 0x7F && c != '\\')
        std::fputc(c, stderr);
      else
        std::fprintf(stderr, "\\x%02X", c);
    }
    std::fputc('\n', stderr);
  }
  std::abort();
}

#define FUZZ_CHECK(cond, detail)             \
  do {                                       \
    if (!(cond)) fuzz_fail(#cond, (detail)); \
  } while (0)

// Runs fn; a program end through fatal_error or platform_exit (HeadlessExit on this platform)
// is a finding, reported with what the program wrote.
template <typename F>
void expect_no_exit(const char* where, F fn) {
  try {
    fn();
  } catch (const HeadlessExit& e) {
    std::fprintf(stderr, "\n%s ended the program (status %d): %s\n", where, e.status,
                 headless.out.c_str());
    std::abort();
  }
}
