// lf_limit FILE [THREADS]: the machine's limit for a line count, the figure every load is held
// against. Maps the file and counts its line feeds with AVX2 (SSE2 where the processor has no
// AVX2) on THREADS threads (default: every processor this process may run on), each thread a
// fixed stretch of the file, and prints "lines N limit_s SECONDS", the seconds from the open to
// the last count. Nothing else is done: no records, no rules.
#include <fcntl.h>
#include <immintrin.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
__attribute__((target("avx2"))) uint64_t count_avx2(const unsigned char* p, size_t n) {
  const __m256i lf = _mm256_set1_epi8('\n');
  uint64_t count = 0;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    count += static_cast<uint64_t>(
        __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)))));
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

uint64_t count_sse2(const unsigned char* p, size_t n) {
  const __m128i lf = _mm_set1_epi8('\n');
  uint64_t count = 0;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    count += static_cast<uint64_t>(
        __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))));
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

int usable_cpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int n = CPU_COUNT(&set);
  return n > 0 ? n : 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lf_limit FILE [THREADS]\n");
    return 2;
  }
  const int threads = argc > 2 ? std::atoi(argv[2]) : usable_cpus();
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = open(argv[1], O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  uint64_t lines = 0;
  if (size > 0) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      std::perror("mmap");
      return 1;
    }
    const auto* bytes = static_cast<const unsigned char*>(map);
    const bool avx2 = __builtin_cpu_supports("avx2");
    const int n = threads > 0 ? threads : 1;
    std::vector<uint64_t> counts(static_cast<size_t>(n));
    std::vector<std::thread> pool;
    for (int t = 0; t < n; ++t) {
      const size_t from = size / static_cast<size_t>(n) * static_cast<size_t>(t);
      const size_t to = t + 1 == n ? size : size / static_cast<size_t>(n) * static_cast<size_t>(t + 1);
      pool.emplace_back([=, &counts] {
        counts[static_cast<size_t>(t)] =
            avx2 ? count_avx2(bytes + from, to - from) : count_sse2(bytes + from, to - from);
      });
    }
    for (auto& th : pool) th.join();
    for (uint64_t c : counts) lines += c;
    munmap(map, size);
  }
  close(fd);
  const double s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("lines %llu limit_s %.4f\n", static_cast<unsigned long long>(lines), s);
  return 0;
}
