// Work shared out among threads: n shares, the first on the calling thread.
#pragma once
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(k) for every k from 0 to n - 1 and returns when all are done: share 0 on the
// calling thread, every other on a thread of its own, or on the calling thread too where no
// thread is to be had.
template <class Work>
void run_shares(size_t n, const Work& work) {
  std::vector<std::thread> helpers;
  for (size_t k = 1; k < n; ++k) {
    try {
      helpers.emplace_back(work, k);
    } catch (const std::system_error&) {
      work(k);
    }
  }
  if (n > 0) work(size_t{0});
  for (std::thread& t : helpers)
    t.join();
}
