// The magic bytes of the compressed formats: gzip, bzip2, xz, lzma, zstd, lz4 and compress (.Z).
#include "decompress/format.h"

#include "platform/file_io.h"

namespace {
bool starts(std::string_view head, std::string_view magic) { return head.starts_with(magic); }

uint8_t byte_at(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// bzip2: "BZh", the block size 1-9, then the first block's magic (pi) or, for an empty text,
// the end-of-stream magic (sqrt pi); a text file may well begin with "BZh9".
bool is_bzip2(std::string_view h) {
  if (h.size() < 10 || !starts(h, "BZh") || h[3] < '1' || h[3] > '9') return false;
  const std::string_view rest = h.substr(4, 6);
  return rest == std::string_view("\x31\x41\x59\x26\x53\x59", 6) ||
         rest == std::string_view("\x17\x72\x45\x38\x50\x90", 6);
}

// The old .lzma form has no magic: properties 0x5D (the ones every encoder writes), a
// dictionary of at least 64 KiB in 4 bytes (little endian), then the text's size in 8 bytes,
// all 0xFF when unknown, else below 2^48.
bool is_lzma(std::string_view h) {
  if (h.size() < kMagicBytes || byte_at(h, 0) != 0x5D || byte_at(h, 1) != 0) return false;
  uint32_t dict = 0;
  for (int i = 4; i >= 1; --i)
    dict = dict << 8 | byte_at(h, static_cast<size_t>(i));
  if (dict < (1u << 16)) return false;
  bool unknown = true;
  for (size_t i = 5; i < 13; ++i)
    unknown = unknown && byte_at(h, i) == 0xFF;
  return unknown || (byte_at(h, 11) == 0 && byte_at(h, 12) == 0);
}
}  // namespace

Compression compression_of(std::string_view h) {
  using namespace std::string_view_literals;
  if (starts(h, "\x1F\x8B\x08"sv)) return Compression::kGzip;
  if (starts(h, "\x1F\x9D"sv)) return Compression::kCompress;
  if (is_bzip2(h)) return Compression::kBzip2;
  if (starts(h, "\xFD" "7zXZ\x00"sv)) return Compression::kXz;
  if (starts(h, "\x28\xB5\x2F\xFD"sv)) return Compression::kZstd;
  // The lz4 frame, and the legacy form that lz4 -l writes.
  if (starts(h, "\x04\x22\x4D\x18"sv) || starts(h, "\x02\x21\x4C\x18"sv)) return Compression::kLz4;
  if (is_lzma(h)) return Compression::kLzma;
  return Compression::kNone;
}

Compression file_compression(int fd) {
  char head[kMagicBytes];
  const int64_t got = read_at(fd, 0, head, sizeof head);
  if (got <= 0) return Compression::kNone;
  return compression_of(std::string_view(head, static_cast<size_t>(got)));
}

std::string_view compression_name(Compression c) {
  switch (c) {
    case Compression::kGzip: return "gzip";
    case Compression::kBzip2: return "bzip2";
    case Compression::kXz: return "xz";
    case Compression::kLzma: return "lzma";
    case Compression::kZstd: return "zstd";
    case Compression::kLz4: return "lz4";
    case Compression::kCompress: return "compress";
    case Compression::kNone: break;
  }
  return "";
}
