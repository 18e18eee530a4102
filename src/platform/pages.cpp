// Memory pages: mmap, madvise and mprotect for the loader's mapped files and held input.
#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

// Wraps mmap and its relatives for two kinds of mapping: read-only views of a file and private
// anonymous address space. A room begins as inaccessible pages; file_map_at lays file pages over
// part of it and space_clear turns a part back into bare reservation. Space from space_reserve
// must pass through space_commit before it is touched, while space_zeroed is usable at once. No
// state is kept here, so callers hold each base and size for unmapping.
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

const char* file_map_in_room(int fd, size_t size, size_t room) {
  void* b = mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (b == MAP_FAILED) return nullptr;
  // mmap rejects a length of zero, so an empty file skips this step and still gets its room.
  if (size > 0 && !file_map_at(static_cast<const char*>(b), fd, 0, size)) {
    munmap(b, room);
    return nullptr;
  }
  return static_cast<const char*>(b);
}

bool file_map_at(const char* at, int fd, size_t offset, size_t size) {
  // MAP_FIXED silently replaces any mapping in the range, so the range must lie in space the
  // caller owns.
  void* m = mmap(const_cast<char*>(at), size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd,
                 static_cast<off_t>(offset));
  return m != MAP_FAILED;
}

bool space_reserve_at(const char* at, size_t size) {
  void* m = mmap(const_cast<char*>(at), size, PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (m == MAP_FAILED) return false;
  if (m != at) {  // a system that does not know the flag took it as a hint
    // The mapping landed elsewhere and would leak if kept.
    munmap(m, size);
    return false;
  }
  return true;
}

void space_clear(const char* at, size_t size) {
  // Mapping over the range, unlike munmap, keeps its addresses from being handed to another mmap.
  mmap(const_cast<char*>(at), size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED,
       -1, 0);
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

void* space_zeroed(size_t size, void** mapped, size_t* mapped_size) {
  void* b = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  // On failure *mapped and *mapped_size stay untouched.
  if (b == MAP_FAILED) return nullptr;
  *mapped = b;
  *mapped_size = size;
  return b;
}

// Large pages are left out: on a busy machine the kernel stops to compact memory for them,
// now and then for longer than the whole load would take in small pages.
void space_populate(void* from, size_t size) {
#ifdef MADV_POPULATE_WRITE
  // The result is ignored: pages not populated here are still faulted in at their first write.
  madvise(from, size, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)size;
#endif
}

bool space_commit(unsigned char* from, size_t size) {
  if (mprotect(from, size, PROT_READ | PROT_WRITE) != 0) return false;
  // Only a hint, so its failure does not undo the commit.
  madvise(from, size, MADV_HUGEPAGE);
  return true;
}
