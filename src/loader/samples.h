// Samples of a file through its length, from which start-up tells an 8-bit file from UTF-8.
#pragma once
#include <string>
#include <vector>

namespace loader {

// A regular file of at most kWholeSample bytes whole; a longer one as kSamples pieces of
// kSampleBytes spread evenly from its first byte to its last. Nothing for what is not a
// regular file (a FIFO is never opened for it) or cannot be read.
constexpr size_t kWholeSample = size_t{1} << 20;
constexpr int kSamples = 64;
constexpr size_t kSampleBytes = size_t{16} << 10;
std::vector<std::string> file_samples(const std::string& path);

}  // namespace loader
