// The load of a compressed file: its text read through the piped-text path.
#pragma once
#include "decompress/format.h"

// Decompresses the open regular file fd (in format c) into a pipe and has load_piped(text_fd,
// ctx) read that pipe as piped text is (within its memory budget); marks the document as
// decompressed and, when the file was damaged, says after which line (doc.damaged_after and the
// load's word). Returns what load_piped returned, 0 when nothing could be started.
int load_compressed(int fd, Compression c, int (*load_piped)(int text_fd, void* ctx), void* ctx);
