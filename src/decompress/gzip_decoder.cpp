// gzip through zlib, member after member. (libarchive's gzip filter does not check a member's
// CRC-32, so a corrupt file would read as clean text.)
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "decompress/decoders.h"
#include "platform/file_io.h"

namespace {
constexpr size_t kInBytes = size_t{1} << 18;
constexpr size_t kOutBytes = size_t{1} << 18;
constexpr int kGzipWindow = 15 + 16;  // the largest window, gzip's header and trailer

struct Inflater {
  z_stream z{};
  bool ready = false;
  Inflater() { ready = inflateInit2(&z, kGzipWindow) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};
}  // namespace

DecodeEnd decode_gzip(int fd, TextSink sink, void* ctx) {
  Inflater inf;
  if (!inf.ready) return DecodeEnd::kDamaged;
  z_stream& z = inf.z;
  std::vector<unsigned char> in(kInBytes), out(kOutBytes);
  uint64_t offset = 0;
  bool at_end = false;
  bool between = false;  // a member has ended and no byte of the next one was taken yet
  for (;;) {
    if (z.avail_in == 0 && !at_end) {
      const int64_t got = read_at(fd, offset, in.data(), in.size());
      if (got < 0) return DecodeEnd::kDamaged;
      at_end = got == 0;
      offset += static_cast<uint64_t>(got);
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(got);
    }
    if (z.avail_in == 0) return between ? DecodeEnd::kClean : DecodeEnd::kDamaged;
    if (between) {
      if (*z.next_in == 0) {  // padding after the last member
        while (z.avail_in > 0 && *z.next_in == 0) {
          ++z.next_in;
          --z.avail_in;
        }
        continue;
      }
      between = false;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int r = inflate(&z, Z_NO_FLUSH);
    const size_t made = out.size() - z.avail_out;
    if (made > 0 && !sink(ctx, out.data(), made)) return DecodeEnd::kStopped;
    if (r == Z_STREAM_END) {
      if (inflateReset(&z) != Z_OK) return DecodeEnd::kDamaged;
      between = true;
    } else if (r != Z_OK && !(r == Z_BUF_ERROR && z.avail_in == 0)) {
      return DecodeEnd::kDamaged;
    }
  }
}
