// How much more memory the program may take safely.
#pragma once
#include <cstddef>

// The least of the memory available on the machine, what RLIMIT_AS leaves of the address space
// and what the control group's memory.max leaves; SIZE_MAX when nothing says.
size_t memory_room_bytes();
// What RLIMIT_AS leaves of the address space; SIZE_MAX when it sets no limit.
size_t address_space_room_bytes();
