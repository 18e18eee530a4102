// Which compressed format a file is in, told by its first bytes (never by its name).
#pragma once
#include <cstddef>
#include <string_view>

enum class Compression { kNone, kGzip, kBzip2, kXz, kLzma, kZstd, kLz4, kCompress };

// How many of a file's first bytes compression_of looks at.
constexpr size_t kMagicBytes = 13;

// The format whose magic bytes head starts with (head may be shorter than kMagicBytes: a
// short file); kNone for any other bytes.
Compression compression_of(std::string_view head);
// The format of the open file fd, read from its first bytes without moving its position;
// kNone when it is in none (or cannot be read).
Compression file_compression(int fd);
// "gzip", "bzip2", "xz", "lzma", "zstd", "lz4", "compress", or "" for kNone.
std::string_view compression_name(Compression c);
