// The bundled data files: the help pages and the sample text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings.h"
#include "help/shared_strings.h"
#include "support/harness.h"

namespace {
// The source tree's data directory: QS_SOURCE_DIR when the test runner gives it, else the
// directory above the build directory the tests run from.
std::string data_file(const std::string& name) {
  if (const char* src = std::getenv("QS_SOURCE_DIR")) return std::string(src) + "/data/" + name;
  std::string exe(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) return "";
  exe.resize(static_cast<size_t>(n));
  return std::filesystem::path(exe).parent_path().parent_path().string() + "/data/" + name;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(HelpFile, HasOnePageForEachMenuWord) {
  program_reset(1);
  settings.help_file = data_file("help.qs");
  if (!std::filesystem::exists(settings.help_file))
    GTEST_SKIP() << "no source tree at " << settings.help_file;
  build_shared_strings();
  ASSERT_EQ(shared.help_pages.size(), 9u);
  for (int k = 0; k < kHelpPageCount; ++k) {
    const std::string& page = shared.help_pages[k];
    EXPECT_TRUE(page.starts_with("\n " + shared.menu_words[k] + " - "))
        << k << ":" << page.substr(0, 30);
    std::istringstream lines(page.substr(1));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_LE(line.size(), 79u) << shared.menu_words[k] << ": " << line;
    // A blank row above the text and at most 20 lines: the page fits the page window whole.
    EXPECT_LE(count, 20) << shared.menu_words[k];
  }
}

TEST(SampleText, ShowsWhatTheBrowserDoes) {
  std::string text = slurp(data_file("sample.txt"));
  if (text.empty()) GTEST_SKIP() << "no source tree";
  std::istringstream lines(text);
  int count = 0;
  bool long_line = false;
  for (std::string line; std::getline(lines, line); ++count)
    if (line.size() > 79 && line.find('\b') == std::string::npos) long_line = true;
  EXPECT_GE(count, 60);
  EXPECT_TRUE(long_line);
  EXPECT_NE(text.find('\t'), std::string::npos);
  EXPECT_NE(text.find("_\br_\be_\ba_\bd"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("R\xC3\xA9my"), std::string::npos);  // UTF-8 text
}

// The manual page is troff source: a font change is written "\fB", never a form feed that
// an editor or a script made of it (man drops the control byte and prints "SpaceR, BfR").
TEST(ManualPage, HoldsNoControlBytes) {
  std::string text = slurp(data_file("qs.1"));
  if (text.empty()) GTEST_SKIP() << "no source tree";
  int line = 1;
  for (unsigned char c : text) {
    if (c == '\n') ++line;
    else EXPECT_FALSE(c < 0x20 || c == 0x7F) << "qs.1 line " << line << ": byte " << int(c);
  }
  EXPECT_NE(text.find(".B Space\\fR, \\fBf"), std::string::npos);
}

// The synopsis names every option letter the usage text lists.
TEST(ManualPage, SynopsisNamesEveryOption) {
  std::string text = slurp(data_file("qs.1"));
  if (text.empty()) GTEST_SKIP() << "no source tree";
  const size_t at = text.find(".RB [ \\-q");
  ASSERT_NE(at, std::string::npos);
  const std::string synopsis = text.substr(at, text.find('\n', at) - at);
  for (char letter : std::string("qestwifauzkorl"))
    EXPECT_NE(synopsis.find(letter), std::string::npos) << letter << " in " << synopsis;
}
