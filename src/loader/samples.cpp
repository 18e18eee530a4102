// Reading the samples of a file at spread offsets.
#include "loader/samples.h"

#include "core/settings.h"
#include "decompress/format.h"
#include "platform/file_io.h"

namespace loader {

std::vector<std::string> file_samples(const std::string& path) {
  std::vector<std::string> out;
  FileInfo info;
  if (!name_info(path, info) || info.kind != FileKind::kRegular) return out;
  FileHandle f = open_for_reading(path, OpenWait::kNoWait);
  if (!f.is_open() || !file_info(f.fd(), info) || info.kind != FileKind::kRegular) return out;
  // A compressed file's own bytes say nothing of its text, which is read as piped text is.
  if (!settings.decompress_off && file_compression(f.fd()) != Compression::kNone) return out;
  const uint64_t size = info.size;
  const bool whole = size <= kWholeSample;
  const int count = whole ? 1 : kSamples;
  const size_t piece = whole ? static_cast<size_t>(size) : kSampleBytes;
  for (int k = 0; k < count; ++k) {
    const uint64_t at = whole ? 0 : (size - piece) * static_cast<uint64_t>(k) / (count - 1);
    std::string s(piece, '\0');
    const int64_t got = read_at(f.fd(), at, s.data(), s.size());
    if (got <= 0) break;
    s.resize(static_cast<size_t>(got));
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace loader
