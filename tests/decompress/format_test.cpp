// Telling the compressed formats by their first bytes.
#include "decompress/format.h"

#include <gtest/gtest.h>

#include <string>

#include "support/env_guard.h"
#include "support/harness.h"
#include "decompress/fixtures.h"

using namespace std::string_view_literals;

TEST(CompressionOf, TheMagicBytesOfEachFormat) {
  // The sv suffix keeps the zero bytes inside a literal: the first head is four bytes long, where
  // a plain C string would end after three. A hex escape takes in every hex digit that follows it,
  // so the xz heads are split after FD; joined, the 7 would be read as part of the escape.
  const struct {
    std::string_view head;
    Compression want;
  } cases[] = {
      {"\x1F\x8B\x08\x00"sv, Compression::kGzip},
      {"\x1F\x8B\x07\x00"sv, Compression::kNone},  // not deflate: no gzip made by a tool
      {"\x1F\x9D\x90"sv, Compression::kCompress},
      {"BZh91AY&SY"sv, Compression::kBzip2},
      {"BZh9\x17\x72\x45\x38\x50\x90"sv, Compression::kBzip2},  // an empty text
      {"BZh9 is a tag\n"sv, Compression::kNone},                 // text that starts the same
      {"BZh0""1AY&SY"sv, Compression::kNone},
      {"\xFD" "7zXZ\x00\x00"sv, Compression::kXz},
      {"\xFD" "7zXZ"sv, Compression::kNone},
      {"\x28\xB5\x2F\xFD\x24"sv, Compression::kZstd},
      {"\x04\x22\x4D\x18\x64"sv, Compression::kLz4},
      {"\x02\x21\x4C\x18"sv, Compression::kLz4},
      {"\x5D\x00\x00\x80\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, Compression::kLzma},
      {"\x5D\x00\x00\x80\x00\x10\x00\x00\x00\x00\x00\x00\x00"sv, Compression::kLzma},
      {"\x5D\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv, Compression::kNone},  // no dictionary
      {"\x5D\x00\x00\x80\x00\xFF\xFF"sv, Compression::kNone},                           // too short
      {"]\n[section]\n"sv, Compression::kNone},
      {"plain text\n"sv, Compression::kNone},
      {""sv, Compression::kNone},
      {"\x1F"sv, Compression::kNone},
  };
  // The head goes through PrintToString as a std::string so that a failure shows unprintable bytes
  // as escapes.
  for (const auto& c : cases)
    EXPECT_EQ(compression_of(c.head), c.want) << testing::PrintToString(std::string(c.head));
}

TEST(CompressionOf, FilesMadeByTheToolsAreToldByTheirBytesNotTheirNames) {
  const std::string dir = scratch_dir(scratch_path("formats"));
  // Each tool writes over the file of the one before. A failed pack ends the test at once, so old
  // bytes are never judged as the next tool's.
  for (const PackTool& tool : kPackTools) {
    const std::string path = dir + "/text.txt";  // the same plain name for every format
    ASSERT_TRUE(pack(tool, "some text\n", path)) << tool.command;
    EXPECT_EQ(compression_of(read_whole(path).substr(0, kMagicBytes)), tool.format) << tool.name;
  }
  // An empty text packed is still packed.
  ASSERT_TRUE(pack(kPackTools[0], "", dir + "/empty"));
  // Here the whole file is passed, not just its first kMagicBytes.
  EXPECT_EQ(compression_of(read_whole(dir + "/empty")), Compression::kGzip);
}
