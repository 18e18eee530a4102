// Fuzz target: the decoders on any bytes. The input is the file; its format is the one its
// first bytes name, else (to reach every decoder with bytes it does not expect) the one the
// first byte picks. Whatever the bytes, the stream must end, give exactly the bytes its status
// counts, never more than the limit, and say kLimit only when the limit was given whole.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "decompress/format.h"
#include "decompress/stream.h"
#include "fuzz_support.h"

namespace {
constexpr uint64_t kLimit = uint64_t{4} << 20;
constexpr Compression kFormats[] = {Compression::kGzip, Compression::kBzip2, Compression::kXz,
                                    Compression::kLzma, Compression::kZstd,  Compression::kLz4,
                                    Compression::kCompress};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Compression c = compression_of(std::string_view(bytes).substr(0, kMagicBytes));
  if (c == Compression::kNone)
    c = kFormats[size ? data[0] % (sizeof kFormats / sizeof kFormats[0]) : 0];
  const int fd = memfd_create("decompress_fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  uint64_t got = 0;
  DecompressStatus status;
  {
    DecompressStream s(fd, c, kLimit);
    FUZZ_CHECK(s.started(), bytes);
    char buf[65536];
    for (ssize_t n; (n = ::read(s.read_fd(), buf, sizeof buf)) > 0;)
      got += static_cast<uint64_t>(n);
    status = s.finish();
  }
  ::close(fd);
  FUZZ_CHECK(got == status.bytes, bytes);
  FUZZ_CHECK(got <= kLimit, bytes);
  if (status.end == DecompressEnd::kLimit) FUZZ_CHECK(got == kLimit, bytes);
  return 0;
}
