// The decompressed stream: every format's text through the pipe, files of several parts,
// damaged and cut files, and the limit.
#include "decompress/stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "decompress/fixtures.h"
#include "support/env_guard.h"
#include "support/harness.h"

namespace {
struct Read {
  std::string text;
  DecompressStatus status;
};

// The whole text the stream gives for the file at path, read as the loader reads it: to the
// pipe's end, then the status.
Read read_stream(const std::string& path, uint64_t limit = uint64_t{1} << 40) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  Read r;
  {
    DecompressStream s(fd, compression_of(read_whole(path).substr(0, kMagicBytes)), limit);
    EXPECT_TRUE(s.started());
    char buf[65536];
    for (ssize_t n; (n = ::read(s.read_fd(), buf, sizeof buf)) > 0;)
      r.text.append(buf, static_cast<size_t>(n));
    r.status = s.finish();
  }
  ::close(fd);
  return r;
}

class Stream : public ::testing::Test {
 protected:
  std::string dir = scratch_dir(scratch_path("stream"));
  std::string text = numbered_lines(50000);  // larger than every block and pipe buffer
};
}  // namespace

TEST_F(Stream, EveryFormatGivesItsTextAndEveryPartOfAJoinedFile) {
  for (const PackTool& tool : kPackTools) {
    SCOPED_TRACE(tool.name);
    const std::string one = dir + "/one", two = dir + "/two";
    ASSERT_TRUE(pack(tool, text, one));
    Read r = read_stream(one);
    EXPECT_EQ(r.status.end, DecompressEnd::kClean);
    EXPECT_TRUE(r.text == text) << r.text.size() << " bytes of " << text.size();
    EXPECT_EQ(r.status.bytes, text.size());
    EXPECT_TRUE(r.status.ends_line);
    if (tool.format == Compression::kCompress || tool.format == Compression::kLzma) continue;
    // Parts joined with cat, as pigz and pbzip2 write them.
    ASSERT_TRUE(pack(tool, "second part\n", two));
    write_whole(one, read_whole(one) + read_whole(two));
    r = read_stream(one);
    EXPECT_EQ(r.status.end, DecompressEnd::kClean);
    EXPECT_TRUE(r.text == text + "second part\n") << r.text.size();
  }
}

TEST_F(Stream, ACutFileGivesTheTextBeforeTheCutAndSaysItIsDamaged) {
  for (const PackTool& tool : kPackTools) {
    // compress has no end mark: a cut file cannot be told from a whole one.
    if (tool.format == Compression::kCompress) continue;
    SCOPED_TRACE(tool.name);
    const std::string path = dir + "/cut";
    ASSERT_TRUE(pack(tool, text, path));
    const std::string whole = read_whole(path);
    write_whole(path, whole.substr(0, whole.size() * 3 / 4));
    const Read r = read_stream(path);
    EXPECT_EQ(r.status.end, DecompressEnd::kDamaged);
    EXPECT_EQ(r.status.bytes, r.text.size());
    EXPECT_TRUE(text.starts_with(r.text));  // what came is the text's start, nothing made up
    EXPECT_LT(r.text.size(), text.size());
  }
}

TEST_F(Stream, ACorruptFileIsDamaged) {
  for (const PackTool& tool : kPackTools) {
    SCOPED_TRACE(tool.name);
    if (!tool.checked) continue;
    const std::string path = dir + "/corrupt";
    ASSERT_TRUE(pack(tool, text, path));
    std::string bytes = read_whole(path);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
    write_whole(path, bytes);
    EXPECT_EQ(read_stream(path).status.end, DecompressEnd::kDamaged);
  }
  // gzip's own check: a wrong CRC-32 in the trailer, every byte of the text fine.
  const std::string path = dir + "/crc.gz";
  ASSERT_TRUE(pack(kPackTools[0], text, path));
  std::string bytes = read_whole(path);
  bytes[bytes.size() - 6] = static_cast<char>(bytes[bytes.size() - 6] ^ 1);
  write_whole(path, bytes);
  EXPECT_EQ(read_stream(path).status.end, DecompressEnd::kDamaged);
}

TEST_F(Stream, GzipPaddingAfterTheLastMemberIsIgnoredOtherBytesAreNot) {
  const std::string path = dir + "/pad.gz";
  ASSERT_TRUE(pack(kPackTools[0], text, path));
  const std::string whole = read_whole(path);
  write_whole(path, whole + std::string(512, '\0'));
  Read r = read_stream(path);
  EXPECT_EQ(r.status.end, DecompressEnd::kClean);
  EXPECT_TRUE(r.text == text);
  write_whole(path, whole + "junk");
  r = read_stream(path);
  EXPECT_EQ(r.status.end, DecompressEnd::kDamaged);
  EXPECT_TRUE(r.text == text);
}

TEST_F(Stream, ABombStopsAtTheLimit) {
  // 64 MiB of zeros packs into a few kilobytes; the limit is far below it.
  const std::string path = dir + "/bomb";
  for (const PackTool& tool : {kPackTools[0], kPackTools[4]}) {
    SCOPED_TRACE(tool.name);
    const std::string cmd = tool_path() + "head -c 67108864 /dev/zero | tr '\\0' 'a' | " +
                            std::string(tool.command) + " > '" + path + "'";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    EXPECT_LT(read_whole(path).size(), size_t{1} << 20);
    const Read r = read_stream(path, 100000);
    EXPECT_EQ(r.status.end, DecompressEnd::kLimit);
    EXPECT_EQ(r.text.size(), 100000u);
    EXPECT_EQ(r.status.bytes, 100000u);
    EXPECT_FALSE(r.status.ends_line);
  }
}

TEST_F(Stream, AReaderThatStopsEarlyEndsTheThread) {
  const std::string path = dir + "/early.gz";
  ASSERT_TRUE(pack(kPackTools[0], text + text + text, path));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    DecompressStream s(fd, Compression::kGzip, uint64_t{1} << 40);
    char buf[100];
    ASSERT_EQ(::read(s.read_fd(), buf, sizeof buf), static_cast<ssize_t>(sizeof buf));
    // The writer is held by a full pipe: closing the read end ends it (no SIGPIPE).
    EXPECT_EQ(s.finish().end, DecompressEnd::kClean);
  }
  ::close(fd);
}
