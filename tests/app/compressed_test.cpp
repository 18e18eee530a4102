// Compressed files browsed as their text: each format under the file's own name, a damaged or
// cut file, a bomb under a small limit, E and F on the text, and -z.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/settings.h"
#include "decompress/fixtures.h"
#include "document/document.h"
#include "loader/internal.h"
#include "support/env_guard.h"
#include "support/harness.h"

namespace {
HeadlessExit run_qs(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  return run_until_end([&] { qs_main(static_cast<int>(words.size()), argv.data()); });
}

class Compressed : public ::testing::Test {
 protected:
  std::string root = scratch_dir(scratch_path("root"));
  EnvGuard path{"PATH", root.c_str()};
  EnvGuard comspec{"COMSPEC", "/bin/sh"};

  void SetUp() override {
    program_reset();
    std::ofstream(root + "/help.qs") << "HELP page\n0\n";
  }
  void TearDown() override {
    program_reset();
  }
  // The text packed by the tool into root/name: the file's full name.
  std::string packed(const PackTool& tool, const std::string& text, const std::string& name) {
    const std::string file = root + "/" + name;
    EXPECT_TRUE(pack(tool, text, file)) << tool.command;
    return file;
  }
  // The number N of the message "... damaged after line N" on the message row (-1: not there).
  static int64_t damaged_after() {
    std::smatch m;
    const std::string row = row_text(24);
    static const std::regex re("^The compressed file is damaged after line ([0-9]+) *$");
    return std::regex_match(row, m, re) ? std::stoll(m[1]) : -1;
  }
};
const PackTool& kGzip = kPackTools[0];
}  // namespace

TEST_F(Compressed, EveryFormatIsBrowsedAsItsTextUnderTheFilesName) {
  const std::string text = numbered_lines(300);
  for (const PackTool& tool : kPackTools) {
    SCOPED_TRACE(tool.name);
    program_reset();
    const std::string file = packed(tool, text, "notes.log");
    keys("<End>");
    const HeadlessExit e = run_qs({"qs", "-q", file});
    EXPECT_TRUE(e.script_ended);
    EXPECT_EQ(row_text(22).substr(0, 9), "line 300 ");
    EXPECT_EQ(row_text(23), make_status_line(file, 300));
    EXPECT_EQ(doc.decompressed, 1);
    EXPECT_EQ(row_text(24).substr(0, 34), "Top Line = 279, Bottom Line = 300 ");
  }
}

TEST_F(Compressed, TheTextIsReadAsUtf8AsPipedTextIsWhateverTheCompressedBytes) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "Rémy à l'été, ligne " + std::to_string(i) + "\n";
  const std::string file = packed(kGzip, text, "accents.gz");
  keys("");
  run_qs({"qs", "-q", file});
  EXPECT_EQ(cells_utf8(1, 0, 13), "Rémy à l'été,");
}

TEST_F(Compressed, AFileOfSeveralPartsGivesTheTextOfEveryPart) {
  const std::string a = packed(kGzip, numbered_lines(30), "a.gz");
  const std::string b = packed(kGzip, "the second part\n", "b.gz");
  std::ofstream(a, std::ios::app | std::ios::binary) << read_whole(b);
  keys("<End>");
  run_qs({"qs", "-q", a});
  EXPECT_EQ(row_text(22).substr(0, 16), "the second part ");
  EXPECT_EQ(row_text(21).substr(0, 8), "line 30 ");
  EXPECT_EQ(row_text(23), make_status_line(a, 31));
}

TEST_F(Compressed, ACutFileIsBrowsedUpToTheCutAndTheMessageRowSaysWhereUntilTheNextKey) {
  for (const PackTool& tool : {kPackTools[0], kPackTools[1], kPackTools[4]}) {
    SCOPED_TRACE(tool.name);
    program_reset();
    const std::string file = packed(tool, numbered_lines(200000), "cut.log");
    const std::string whole = read_whole(file);
    write_whole(file, whole.substr(0, whole.size() / 2));
    keys("");
    HeadlessExit e = run_qs({"qs", "-q", file});
    EXPECT_TRUE(e.script_ended);
    const int64_t n = damaged_after();
    ASSERT_GT(n, 22) << row_text(24);
    EXPECT_LT(n, 200000);
    // The lines before the cut are whole; the one the cut went through may be shown in part.
    EXPECT_TRUE(doc.line_count == n || doc.line_count == n + 1) << doc.line_count;
    EXPECT_EQ(row_text(1).substr(0, 7), "line 1 ");

    program_reset();
    keys("<End>");
    e = run_qs({"qs", "-q", file});
    EXPECT_EQ(row_text(24).substr(0, 11), "Top Line = ");  // the key ended the message
    const int row = static_cast<int>(22 - (doc.line_count - n));
    EXPECT_EQ(row_text(row).substr(0, 6 + std::to_string(n).size()),
              "line " + std::to_string(n) + " ")
        << "the last whole line";
  }
}

TEST_F(Compressed, AFileDamagedInItsFirstPageIsNotLegal) {
  const std::string file = packed(kGzip, numbered_lines(10), "short.gz");
  const std::string whole = read_whole(file);
  write_whole(file, whole.substr(0, whole.size() - 4));  // the length in the trailer cut off
  keys("<Down>");
  HeadlessExit e = run_qs({"qs", "-q", file});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, "ERROR : " + file + " is not a legal file\n");

  // A corrupt header: no text at all.
  program_reset();
  write_whole(file, "\x1F\x8B\x08\xFF" + std::string(40, 'x'));
  keys("<Down>");
  e = run_qs({"qs", "-q", file});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(headless.out, "ERROR : " + file + " is not a legal file\n");
}

TEST_F(Compressed, ABombStopsAtThePipedTextsBudgetWithItsMessage) {
  const std::string file = root + "/bomb.gz";
  // 64 MiB of short lines in some 100 KiB.
  ASSERT_EQ(0, std::system((tool_path() + "yes 'all work and no play' | head -c 67108864 | gzip -c > '" +
                            file + "'").c_str()));
  loader::read_budget = size_t{1} << 20;
  keys("");
  const HeadlessExit e = run_qs({"qs", "-q", file});
  EXPECT_TRUE(e.script_ended);
  EXPECT_GT(doc.line_count, 22);
  EXPECT_LT(doc.line_count, 50000);  // 1 MiB of text and its records: some 40,000 lines
  EXPECT_EQ(row_text(24), ("Not enough memory for the whole text: the rest after line " +
                           std::to_string(doc.line_count) + " was not read")
                              .append(80, ' ')
                              .substr(0, 80));
}

TEST_F(Compressed, TheEditorRefusesADecompressedTextAndFWritesTheText) {
  const std::string file = packed(kGzip, numbered_lines(40), "page.txt.gz");
  keys("E");
  HeadlessExit e = run_qs({"qs", "-q", file});
  EXPECT_TRUE(e.script_ended);
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(row_text(24).substr(0, 58),
            "The editor needs a plain file: this text was decompressed ");
  EXPECT_TRUE(headless.calls.empty());  // nothing run, no script written

  program_reset();
  CwdGuard here(root);  // a short name: the prompt takes at most 50 characters
  keys("Fout.txt<Enter><Down><Down><Enter>");
  e = run_qs({"qs", "-q", file});
  EXPECT_TRUE(e.script_ended);
  EXPECT_EQ(read_whole(root + "/out.txt"), "line 1\nline 2\nline 3\n");
}

TEST_F(Compressed, WithZTheFilesBytesAreReadAsTheyAre) {
  const std::string file = packed(kPackTools[1], numbered_lines(40), "plain.bz2");
  keys("");
  run_qs({"qs", "-q", "-z", file});
  EXPECT_EQ(doc.decompressed, 0);
  EXPECT_EQ(row_text(1).substr(0, 10), "BZh91AY&SY");
}
