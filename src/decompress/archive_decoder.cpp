// bzip2, xz, lzma, zstd, lz4 and compress through libarchive: its raw format with the one
// filter the file's first bytes name. The file is read through the platform's reads (a
// callback), so the library does no I/O of its own.
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "decompress/decoders.h"
#include "platform/file_io.h"

namespace {
constexpr size_t kReadBytes = size_t{1} << 20;

struct Reader {
  int fd;
  uint64_t offset = 0;
  std::vector<unsigned char> buf = std::vector<unsigned char>(kReadBytes);
};

la_ssize_t read_block(struct archive* a, void* ctx, const void** block) {
  Reader& r = *static_cast<Reader*>(ctx);
  const int64_t got = read_at(r.fd, r.offset, r.buf.data(), r.buf.size());
  if (got < 0) {
    archive_set_error(a, -1, "read failed");
    return -1;
  }
  r.offset += static_cast<uint64_t>(got);
  *block = r.buf.data();
  return static_cast<la_ssize_t>(got);
}

// The filter for c, taken only when the library has it itself: one that would run an outside
// program (it says so with a warning) is refused.
bool support(struct archive* a, Compression c) {
  int r = ARCHIVE_FATAL;
  switch (c) {
    case Compression::kBzip2: r = archive_read_support_filter_bzip2(a); break;
    case Compression::kXz: r = archive_read_support_filter_xz(a); break;
    case Compression::kLzma: r = archive_read_support_filter_lzma(a); break;
    case Compression::kZstd: r = archive_read_support_filter_zstd(a); break;
    case Compression::kLz4: r = archive_read_support_filter_lz4(a); break;
    case Compression::kCompress: r = archive_read_support_filter_compress(a); break;
    case Compression::kGzip: r = archive_read_support_filter_gzip(a); break;
    case Compression::kNone: break;
  }
  return r == ARCHIVE_OK && archive_read_support_format_raw(a) == ARCHIVE_OK;
}

struct ArchiveFree {
  void operator()(struct archive* a) const { archive_read_free(a); }
};
}  // namespace

DecodeEnd decode_archive(int fd, Compression c, TextSink sink, void* ctx) {
  std::unique_ptr<struct archive, ArchiveFree> a(archive_read_new());
  if (!a || !support(a.get(), c)) return DecodeEnd::kDamaged;
  Reader reader{fd};
  if (archive_read_open(a.get(), &reader, nullptr, read_block, nullptr) != ARCHIVE_OK)
    return DecodeEnd::kDamaged;
  struct archive_entry* entry = nullptr;
  if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) return DecodeEnd::kDamaged;
  // Bytes the filter did not take would come through the raw format as they are.
  if (archive_filter_count(a.get()) < 2) return DecodeEnd::kDamaged;
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t at = 0;
    const int r = archive_read_data_block(a.get(), &block, &size, &at);
    if (r == ARCHIVE_EOF) return DecodeEnd::kClean;
    if (size > 0 && !sink(ctx, static_cast<const unsigned char*>(block), size))
      return DecodeEnd::kStopped;
    if (r != ARCHIVE_OK) return DecodeEnd::kDamaged;
  }
}
