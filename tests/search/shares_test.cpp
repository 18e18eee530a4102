// Work shared among threads ends the program once, from the calling thread, when shares fail.
#include "search/shares.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

#include "core/fatal.h"
#include "platform/headless/headless.h"
#include "support/harness.h"

namespace {

// Runs six shares in which the even ones fail, by a thrown bad_alloc or by fatal_error, and
// expects exit status 1, a single whole message and all six shares counted. Each case starts from
// program_reset, so the output compared is its own. Three shares that succeed must then print
// nothing.
TEST(RunShares, FailuresOnEveryThreadEndTheProgramOnceAfterAllAreBack) {
  struct Case {
    const char* name;
    void (*fail)();
    const char* out;
  };
  const Case cases[] = {
      {"memory runs out", [] { throw std::bad_alloc(); }, "ERROR : Out of String Space\n"},
      {"fatal_error", [] { fatal_error("Cannot make a new list item"); },
       "ERROR : Cannot make a new list item\n"},
  };
  for (const Case& c : cases) {
    program_reset();
    std::atomic<int> finished{0};
    HeadlessExit e = run_until_end([&] {
      run_shares(6, [&](size_t k) {
        // Counted before the failure, so shares 0, 2 and 4 still bring the total to 6.
        finished.fetch_add(1);
        if (k % 2 == 0) c.fail();
      });
    });
    EXPECT_EQ(e.status, 1) << c.name;
    EXPECT_EQ(headless.out, c.out) << c.name << ": one message, whole";
    EXPECT_EQ(finished.load(), 6) << c.name << ": every share ran and was joined first";
  }
  program_reset();
  std::atomic<int> ran{0};
  run_shares(3, [&](size_t) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 3);
  EXPECT_TRUE(headless.out.empty()) << "shares that succeed end nothing";
}

}  // namespace
