// The decoders behind the decompressed stream: each reads a compressed file from its first byte
// and hands the text on, a block at a time, to a sink.
#pragma once
#include <cstddef>

#include "decompress/format.h"

// Takes the next n bytes of text; false when no more are wanted.
using TextSink = bool (*)(void* ctx, const unsigned char* bytes, size_t n);

enum class DecodeEnd {
  kClean,    // every part of the file was read to its end, its checks passed
  kDamaged,  // the file is cut short, corrupt, or not what its first bytes said
  kStopped,  // the sink wanted no more
};

// gzip through zlib: every member of a file of several (cat a.gz b.gz, pigz), each member's
// CRC-32 and length checked; zero bytes after the last member (a padded tape) are ignored.
DecodeEnd decode_gzip(int fd, TextSink sink, void* ctx);
// The other formats through libarchive's raw format and the one filter for c (several parts
// read as one text, as the filters do).
DecodeEnd decode_archive(int fd, Compression c, TextSink sink, void* ctx);
