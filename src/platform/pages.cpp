// Memory pages: mmap, madvise and mprotect for the loader's mapped files and held input.
#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

size_t page_bytes() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

size_t physical_memory_bytes() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return 0;
  return static_cast<size_t>(pages) * static_cast<size_t>(page);
}

const char* file_map(int fd, size_t size) {
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  return map == MAP_FAILED ? nullptr : static_cast<const char*>(map);
}

void file_unmap(const void* base, size_t size) {
  if (base) munmap(const_cast<void*>(base), size);
}

void pages_advise(const void* from, size_t size, PageUse use) {
  int advice = MADV_NORMAL;
  switch (use) {
    case PageUse::kSequential: advice = MADV_SEQUENTIAL; break;
    case PageUse::kNormal: advice = MADV_NORMAL; break;
    case PageUse::kWillNeed: advice = MADV_WILLNEED; break;
    case PageUse::kDontNeed: advice = MADV_DONTNEED; break;
  }
  madvise(const_cast<void*>(from), size, advice);
}

unsigned char* space_reserve(size_t size) {
  void* b = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return b == MAP_FAILED ? nullptr : static_cast<unsigned char*>(b);
}

void space_free(void* base, size_t size) {
  if (base) munmap(base, size);
}

size_t large_page_bytes() { return size_t{2} << 20; }

void* space_zeroed(size_t size, void** mapped, size_t* mapped_size) {
  const size_t align = large_page_bytes();
  const size_t total = size + align;
  void* b = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (b == MAP_FAILED) return nullptr;
  const uintptr_t at = (reinterpret_cast<uintptr_t>(b) + align - 1) / align * align;
  void* aligned = reinterpret_cast<void*>(at);
  madvise(aligned, size, MADV_HUGEPAGE);
  *mapped = b;
  *mapped_size = total;
  return aligned;
}

namespace {
// Large pages are put in place by the first write, one fault each; populating them ahead only
// adds the kernel's compaction to the load. Without them, populating saves a fault per page.
bool large_pages_on() {
  static const bool on = [] {
    std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f) return false;
    char buf[128] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    return std::string_view(buf, n).find("[never]") == std::string_view::npos;
  }();
  return on;
}
}  // namespace

void space_populate(void* from, size_t size) {
#ifdef MADV_POPULATE_WRITE
  if (!large_pages_on()) madvise(from, size, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)size;
#endif
}

bool space_commit(unsigned char* from, size_t size) {
  if (mprotect(from, size, PROT_READ | PROT_WRITE) != 0) return false;
  madvise(from, size, MADV_HUGEPAGE);
  return true;
}
