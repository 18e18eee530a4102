// Work shared out among threads: n shares, the first on the calling thread.
#pragma once
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/fatal.h"

// Runs work(k) for every k from 0 to n - 1 and returns when all are done: share 0 on the
// calling thread, every other on a thread of its own, or on the calling thread too where no
// thread is to be had. A share that fails (memory runs out, or it calls fatal_error) does not
// end the program from its thread: once every share is back, the calling thread ends it with the
// first failure's message, so the terminal is restored and the last words written once.
template <class Work>
void run_shares(size_t n, const Work& work) {
  // Kept without the heap: memory may be what ran out.
  std::mutex mu;
  HandedOnFailure failure{};
  bool failed = false;
  auto guarded = [&](size_t k) {
    FailuresHandedOn hand_on;
    HandedOnFailure got{};
    try {
      work(k);
      return;
    } catch (const std::bad_alloc&) {
      std::strcpy(got.message, "Out of String Space");
    } catch (const HandedOnFailure& f) {
      got = f;
    }
    std::lock_guard<std::mutex> lock(mu);
    if (!failed) failure = got;
    failed = true;
  };
  std::vector<std::thread> helpers;
  for (size_t k = 1; k < n; ++k) {
    try {
      helpers.emplace_back(guarded, k);
    } catch (const std::system_error&) {
      guarded(k);
    }
  }
  if (n > 0) guarded(size_t{0});
  for (std::thread& t : helpers)
    t.join();
  if (failed) fatal_error(failure.message);
}
