// Samples of a file for telling 8-bit text from UTF-8: whole when small, spread when large.
#include "loader/samples.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/harness.h"
#include "text/eight_bit.h"

namespace {
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool looks_like_utf8(const std::string& path) {
  const std::vector<std::string> s = loader::file_samples(path);
  return text::looks_like_utf8(std::vector<std::string_view>(s.begin(), s.end()));
}

TEST(FileSamples, ASmallFileIsOneSampleAndALargeOneIsSpreadToItsEnd) {
  const std::string small = scratch_path("small.txt");
  write_file(small, "abc\n");
  const std::vector<std::string> one = loader::file_samples(small);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], "abc\n");

  // Two megabytes of ASCII with one code page 437 box at the very end.
  const std::string large = scratch_path("large.txt");
  std::string text(2u << 20, 'a');
  const std::string box = "\xDA\xC4\xC4\xC4\xBF\r\n\xC0\xC4\xC4\xC4\xD9\r\n";
  text.replace(text.size() - box.size(), box.size(), box);
  write_file(large, text);
  const std::vector<std::string> many = loader::file_samples(large);
  ASSERT_EQ(many.size(), static_cast<size_t>(loader::kSamples));
  for (const std::string& s : many)
    EXPECT_EQ(s.size(), loader::kSampleBytes);
  EXPECT_TRUE(many.back().ends_with(box));
  EXPECT_FALSE(looks_like_utf8(large));
  EXPECT_TRUE(looks_like_utf8(small));
}

TEST(FileSamples, NothingIsSampledFromWhatIsNotARegularFile) {
  const std::string fifo = scratch_path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(loader::file_samples(fifo).empty());  // and no wait for a writer
  EXPECT_TRUE(loader::file_samples(scratch_path("missing")).empty());
  const std::string empty = scratch_path("empty");
  write_file(empty, "");
  EXPECT_TRUE(looks_like_utf8(empty));
}
}  // namespace
