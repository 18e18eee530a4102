// The browsed file's mapping: the bus-error handler that puts zero pages over lost ones, what
// it recorded, and the release of pages a read has passed.
#include "platform/mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/clock.h"
#include "platform/file_watch.h"

namespace {
std::atomic<char*> watched_base{nullptr};
size_t page_size = 4096;

// The files laid one after another in the mapping (a followed file replaced under its name
// starts a new one): each from a page-aligned place, with the bytes of it mapped and a copy of
// its descriptor. Written by the browser's thread, read by the bus-error handler: an entry is
// filled before the count takes it in.
struct Part {
  std::atomic<size_t> start{0};
  std::atomic<size_t> size{0};
  std::atomic<int> fd{-1};
};
constexpr int kMaxParts = 256;
Part parts[kMaxParts];
std::atomic<int> part_count{0};

std::atomic<bool> lost{false};
std::atomic<size_t> cut_size{SIZE_MAX};
std::atomic<uint64_t> read_failures{0};

// The last file's size is looked at when its watch fired; without a watch, at most once a
// second.
int size_watch = -1;
constexpr int64_t kUnwatchedLookMicros = 1000000;
int64_t last_look = INT64_MIN;

bool installed = false;
struct sigaction previous {};

void lower_cut_size(size_t size) {
  size_t seen = cut_size.load();
  while (size < seen && !cut_size.compare_exchange_weak(seen, size)) {
  }
}

// Zero pages over the lost ones: from the faulting page to the end of its file's part when the
// file now ends before it (everything after is gone too), else that page alone (it could not
// be read). Only calls that are safe in a signal handler.
bool replace_lost_page(char* addr) {
  char* base = watched_base.load();
  if (!base || addr < base) return false;
  const size_t offset = static_cast<size_t>(addr - base);
  const int n = part_count.load(std::memory_order_acquire);
  for (int i = n - 1; i >= 0; --i) {
    const size_t start = parts[i].start.load(), size = parts[i].size.load();
    if (offset < start || offset >= start + size) continue;
    const size_t at = (offset - start) / page_size * page_size;  // in the file
    const size_t end = (size + page_size - 1) / page_size * page_size;
    struct stat st;
    const int fd = parts[i].fd.load();
    const bool cut = fd < 0 || ::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) <= at;
    const size_t length = cut ? end - at : page_size;
    void* zeros = ::mmap(base + start + at, length, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) return false;
    if (cut)
      lower_cut_size(start + (fd < 0 ? at : std::min(at, static_cast<size_t>(st.st_size))));
    else
      read_failures.fetch_add(1);
    lost.store(true);
    return true;
  }
  return false;
}

void on_bus_error(int sig, siginfo_t* info, void* context) {
  if (info->si_code > 0 && replace_lost_page(static_cast<char*>(info->si_addr))) return;
  // Not ours: the handler that was there before takes it, as a crash.
  // A fault happens again on return and reaches it; a signal that was sent is raised again.
  sigaction(SIGBUS, &previous, nullptr);
  if (info->si_code <= 0) raise(sig);
  (void)context;
}

void install() {
  struct sigaction now {};
  if (installed && sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
      now.sa_sigaction == on_bus_error)
    return;
  struct sigaction sa {};
  sa.sa_sigaction = on_bus_error;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGBUS, &sa, &previous) == 0) installed = true;
}
}  // namespace

void mapping_watch(const void* base, size_t size, int fd) {
  long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) page_size = static_cast<size_t>(page);
  mapping_forget();
  parts[0].fd.store(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  parts[0].size.store(size);
  parts[0].start.store(0);
  part_count.store(1, std::memory_order_release);
  watched_base.store(static_cast<char*>(const_cast<void*>(base)));
  size_watch = file_watch_fd(parts[0].fd.load());
  last_look = INT64_MIN;
  install();
}

void mapping_move(const void* base) {
  if (watched_base.load()) watched_base.store(static_cast<char*>(const_cast<void*>(base)));
}

void mapping_grow(size_t size) {
  const int n = part_count.load();
  if (n > 0) parts[n - 1].size.store(size);
}

bool mapping_add_file(size_t start, int fd) {
  const int n = part_count.load();
  if (n == 0 || n == kMaxParts) return false;
  parts[n].fd.store(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  parts[n].size.store(0);
  parts[n].start.store(start);
  part_count.store(n + 1, std::memory_order_release);
  file_watch_end(size_watch);
  size_watch = file_watch_fd(parts[n].fd.load());
  last_look = INT64_MIN;
  return true;
}

void mapping_forgive() {
  lost.store(false);
  cut_size.store(SIZE_MAX);
  read_failures.store(0);
}

void mapping_keep_handler() {
  if (installed) install();
}

void mapping_forget() {
  watched_base.store(nullptr);
  const int n = part_count.exchange(0);
  for (int i = 0; i < n; ++i) {
    const int fd = parts[i].fd.exchange(-1);
    if (fd >= 0) ::close(fd);
    parts[i].size.store(0);
  }
  file_watch_end(size_watch);
  size_watch = -1;
  mapping_forgive();
}

void mapping_check() {
  const int n = part_count.load();
  if (n == 0) return;
  const int fd = parts[n - 1].fd.load();
  if (fd < 0) return;
  if (size_watch >= 0) {
    if (!file_watch_fired(size_watch)) return;
  } else {
    const int64_t now = clock_micros();
    if (last_look != INT64_MIN && now - last_look < kUnwatchedLookMicros) return;
    last_look = now;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) >= parts[n - 1].size.load())
    return;
  lower_cut_size(parts[n - 1].start.load() + static_cast<size_t>(st.st_size));
  lost.store(true);
}

bool mapping_lost() { return lost.load(std::memory_order_relaxed); }
size_t mapping_cut_size() { return cut_size.load(); }
uint64_t mapping_read_failures() { return read_failures.load(); }

bool mapping_is_file(const std::string& path) {
  struct stat a, b;
  if (::stat(path.c_str(), &b) != 0) return false;
  const int n = part_count.load();
  for (int k = 0; k < n; ++k) {
    const int fd = parts[k].fd.load();
    if (fd >= 0 && ::fstat(fd, &a) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
      return true;
  }
  return false;
}

void mapping_release(const void* from, const void* to) {
  char* base = watched_base.load();
  const int n = part_count.load();
  if (!base || n == 0) return;
  const size_t size = parts[n - 1].start.load() + parts[n - 1].size.load();
  const char* lo = static_cast<const char*>(from);
  const char* hi = static_cast<const char*>(to);
  if (lo < base) lo = base;
  if (hi > base + size) hi = base + size;
  if (hi <= lo) return;
  // Whole pages only: the page where the read stopped is still in use.
  const size_t first = (static_cast<size_t>(lo - base) + page_size - 1) / page_size * page_size;
  const size_t last = static_cast<size_t>(hi - base) / page_size * page_size;
  if (last > first) ::madvise(base + first, last - first, MADV_DONTNEED);
}
