// Memory pages for the loader: a file mapped to be read, advice on how its pages are used, and
// address space set aside to be filled as bytes arrive.
#pragma once
#include <cstddef>

// The size of a memory page.
size_t page_bytes();
// The machine's memory in bytes, or 0 when the system does not say.
size_t physical_memory_bytes();

// Maps the first size bytes of the open file fd read-only and private; nullptr when it cannot.
const char* file_map(int fd, size_t size);
void file_unmap(const void* base, size_t size);
// Maps the first size bytes of fd the same way at the start of room bytes of address space set
// aside for it (room at least size), so that the file can be mapped further in place as it
// grows; nullptr when it cannot. file_unmap(base, room) gives the whole room back.
const char* file_map_in_room(int fd, size_t size, size_t room);
// Maps [offset, offset + size) of fd at `at` (page-aligned, as offset), over what was there
// (inside a room); false when it cannot.
bool file_map_at(const char* at, int fd, size_t offset, size_t size);
// Sets aside size more bytes of address space at `at` (page-aligned), only if nothing is there
// yet; false when the place is taken or the system will not give it.
bool space_reserve_at(const char* at, size_t size);
// Puts unused address space (no memory behind it) over [at, at + size) of a room.
void space_clear(const char* at, size_t size);

// How the pages of [from, from + size) of a mapping are used next.
enum class PageUse {
  kSequential,  // read once from start to end
  kNormal,      // as any other
  kWillNeed,    // read soon: fetch them ahead
  kDontNeed,    // passed: give them back (they come back from the file when read again)
};
void pages_advise(const void* from, size_t size, PageUse use);

// Sets aside size bytes of address space with no memory behind it yet; nullptr when the system
// will not give that much.
unsigned char* space_reserve(size_t size);
void space_free(void* base, size_t size);
// Makes [from, from + size) of a reserved space usable for reading and writing (in large pages
// where the system has them); false when there is no memory for it.
bool space_commit(unsigned char* from, size_t size);

// Address space for records written soon: size bytes, readable and writable, zeros; no memory
// is taken until it is written or populated. nullptr when the system will not give it.
// *mapped and *mapped_size are what space_free gives back.
void* space_zeroed(size_t size, void** mapped, size_t* mapped_size);
// Puts memory behind [from, from + size) of such a space now, in one step rather than a fault
// per page (nothing happens where the system cannot).
void space_populate(void* from, size_t size);
