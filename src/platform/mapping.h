// The browsed file's mapping, kept safe from what other programs do to the file: a fault in it
// (the file was cut short, or its bytes could not be read) puts zero-filled pages where the
// lost ones were and reading goes on; the program learns of it afterwards. Also gives back
// the pages a long read has passed.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// From now on faults in [base, base + size) are caught; fd (the mapped file) is kept, a copy
// of it, to tell a file cut short from one that cannot be read.
void mapping_watch(const void* base, size_t size, int fd);
// The mapping now lies at base (the same files mapped again there, the old place about to be
// unmapped).
void mapping_move(const void* base);
// The last file of the mapping now has size bytes mapped.
void mapping_grow(size_t size);
// A file of its own (fd, a copy kept) is mapped from start on (page-aligned, past the last
// file's bytes), none of it yet: faults there are told against it, and its size is the one
// mapping_check looks at from now on. False when no more files can be taken.
bool mapping_add_file(size_t start, int fd);
// What was recorded of lost bytes is forgotten (the last file is read again from its start).
void mapping_forgive();
// The mapping is gone (unmapped); faults in it are crashes again. Clears what was recorded.
void mapping_forget();
// Puts the bus-error handler back in front when another was installed after mapping_watch (the
// one found there then takes the faults outside the mapping).
void mapping_keep_handler();

// Looks at the file's size: a file shorter than the mapping was cut (its last page reads as
// zeros past the cut without any fault). Only when the file's watch fired since the last look
// (it was written, or its attributes changed), or without a watch at most once a second.
void mapping_check();
// True once the file was found cut or a page of the mapping was replaced by zeros.
bool mapping_lost();
// The size the file was cut to (the smallest seen), or SIZE_MAX when it was never cut.
size_t mapping_cut_size();
// How many pages could not be read while the file still held them.
uint64_t mapping_read_failures();
// True when path names a mapped file (the same device and inode).
bool mapping_is_file(const std::string& path);

// Gives back the whole pages of the mapping inside [from, to) (they come back from the file
// when read again); nothing outside the mapping.
void mapping_release(const void* from, const void* to);
