// The browsed file under the program: writing onto it (or another name of it) replaces it with
// a new file and leaves the mapped bytes alone, and when another program cuts it short the lost
// lines read as empty lines and everything goes on. Real files, the headless platform.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "browser/lost_lines.h"
#include "browser/page.h"
#include "browser/state.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/loader.h"
#include "output/output_support.h"
#include "output/print_file.h"
#include "platform/mapping.h"
#include "quit/quit.h"
#include "search/pattern.h"
#include "search/scan_from_top.h"
#include "search/search.h"
#include "support/env_guard.h"

namespace fs = std::filesystem;

namespace {

// Lines "row 1 of the browsed file" ... as the file holds them.
std::string rows(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += "row " + std::to_string(i) + " of the browsed file\n";
  return s;
}

std::string line_text(int64_t n) {
  LineBuffer buf;
  return std::string(item_text(list_item_at(doc.lines, n), buf));
}

class BrowsedFile : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string file = dir / "self.txt";
  int lines = 2000;  // about 50 KB: a dozen pages

  void SetUp() override {
    program_reset(1);
    write_text(file, rows(1, lines));
    ::chmod(file.c_str(), 0640);
    load(file);
  }
  void TearDown() override { loader_reset(); }

  void load(const std::string& name) {
    settings.file_name = name;
    ASSERT_EQ(load_file(), 1);
    doc.short_file = 0;
    doc.loaded = 1;
    doc.status_line = std::string(80, '=');
    browse.top_line = 1;
  }

  // F onto name, overwriting, with lines 1-3 chosen.
  void print_three_over(const std::string& name) {
    keys(name + "<Enter>OY<Down><Down><Enter>");
    HeadlessExit end = run_until_end([] { print_to_file(); });
    ASSERT_EQ(end.status, -1);
    ASSERT_FALSE(end.script_ended);
  }
};

// The file itself, a second name of it and a link to it: the name holds the block afterwards,
// with the old permissions, and the browser goes on showing the text it loaded.
TEST_F(BrowsedFile, OverwritingItWithABlockKeepsTheLoadedText) {
  const std::string hard = dir / "hard.txt", soft = dir / "soft.txt";
  ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(file.c_str(), soft.c_str()), 0);
  struct Case {
    std::string name, holds_block;  // the name written to, and the file that then holds the block
  };
  const Case cases[] = {{file, file}, {hard, hard}, {soft, file}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    print_three_over(c.name);
    EXPECT_EQ(file_text(c.holds_block), rows(1, 3));
    struct stat st {};
    ASSERT_EQ(::stat(c.holds_block.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(line_text(lines), "row " + std::to_string(lines) + " of the browsed file\n");
    EXPECT_EQ(line_text(1000), "row 1000 of the browsed file\n");
    EXPECT_FALSE(mapping_lost());
  }
  EXPECT_TRUE(fs::is_symlink(soft)) << "the link stays a link";
  EXPECT_EQ(file_text(soft), rows(1, 3));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3)
      << "no file of the program's is left";
}

// qs.out is the browsed file: it is replaced with the buffer, the loaded text read whole.
TEST_F(BrowsedFile, SavingOverItWritesTheLoadedText) {
  loader_reset();
  program_reset(1);
  const std::string out = dir / "qs.out";
  write_text(out, rows(1, lines));
  load(out);
  CwdGuard cwd(dir.path);
  run_until_end(save_buffer);
  EXPECT_EQ(file_text(out), rows(1, lines));
}

// Cut to nothing, to a part of a page and to half: the lost lines are empty lines on the page,
// in qs.out and in a printed block, the message names the last whole line, and a search finds
// only what is still held.
TEST_F(BrowsedFile, CutShortByAnotherProgram) {
  struct Case {
    int keep;                  // lines left whole in the file
    int64_t keep_bytes_extra;  // bytes of the next line left as well
  };
  const Case cases[] = {{0, 0}, {1000, 0}, {1000, 7}, {1990, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    loader_reset();
    program_reset(1);
    write_text(file, rows(1, lines));
    load(file);
    ASSERT_EQ(
        ::truncate(file.c_str(), static_cast<off_t>(rows(1, c.keep).size() + c.keep_bytes_extra)),
        0);

    browse.top_line = lines - 21;
    window_clear(text_window);
    browse.top_line = draw_page(browse.top_line);   // reads lost pages: no crash
    EXPECT_EQ(row_text(22), std::string(80, ' '));  // the last line, lost
    EXPECT_TRUE(tell_lost_lines());
    EXPECT_TRUE(mapping_lost());
    const std::string told = "The file was cut short by another program: lines after " +
                             std::to_string(c.keep) + " are gone";
    EXPECT_EQ(row_text(24), told + std::string(80 - told.size(), ' '));
    EXPECT_FALSE(tell_lost_lines()) << "told once";
    if (c.keep > 0) {
      EXPECT_EQ(line_text(c.keep), "row " + std::to_string(c.keep) + " of the browsed file\n");
    }
    EXPECT_EQ(line_text(c.keep + 1), "\n");
    EXPECT_EQ(line_text(lines), "\n");

    // Search from the top: a word on a lost line is not found; one on a held line is.
    browse.top_line = 1;
    BlockList far;
    far.blocks = {"row " + std::to_string(lines - 5) + " "};
    EXPECT_EQ(scan_from_top(far), 0);
    if (c.keep > 10) {
      BlockList near;
      near.blocks = {"row 10 "};
      EXPECT_EQ(scan_from_top(near), 10);
    }

    // qs.out: the held lines, then an empty line for each lost one.
    CwdGuard cwd(dir.path);
    run_until_end(save_buffer);
    std::string want = rows(1, c.keep);
    want.append(static_cast<size_t>(lines - c.keep), '\n');
    EXPECT_TRUE(file_text(dir / "qs.out") == want)
        << "qs.out holds " << file_text(dir / "qs.out").size() << " bytes";
    fs::remove(dir / "qs.out");
  }
}

// The file cut and written again from the start (log rotation by copy and truncate): the
// program goes on; the message counts the lines the new bytes cover.
TEST_F(BrowsedFile, CutAndWrittenAgain) {
  ASSERT_EQ(::truncate(file.c_str(), 0), 0);
  write_text(file, rows(1, 10));
  EXPECT_EQ(line_text(lines), "\n");
  EXPECT_EQ(line_text(5), "row 5 of the browsed file\n");
  EXPECT_TRUE(tell_lost_lines());
  EXPECT_EQ(mapping_cut_size(), rows(1, 10).size());
  EXPECT_EQ(last_whole_line(mapping_cut_size()), 10);
}

// A page the file still holds that cannot be read (an I/O error of a network or FUSE file
// system): that page alone reads as zeros, the pages after it are read as before, and the
// message row says the file cannot be read. The fault is made by reading past the end of a
// short file whose mapping is watched with the descriptor of a longer one.
TEST_F(BrowsedFile, APageThatCannotBeRead) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const std::string shorter = dir / "short.bin", longer = dir / "long.bin";
  write_text(shorter, std::string(page, 'a'));
  write_text(longer, std::string(4 * page, 'b'));
  const int fd = ::open(shorter.c_str(), O_RDONLY), other = ::open(longer.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_GE(other, 0);
  void* map = ::mmap(nullptr, 3 * page, PROT_READ, MAP_PRIVATE, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  mapping_watch(map, 3 * page, other);
  const volatile char* bytes = static_cast<const char*>(map);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[page + 5], 0);
  EXPECT_EQ(mapping_read_failures(), 1u);
  EXPECT_EQ(bytes[2 * page], 0);
  EXPECT_EQ(mapping_read_failures(), 2u) << "one page at a time";
  EXPECT_EQ(mapping_cut_size(), SIZE_MAX);
  EXPECT_TRUE(tell_lost_lines());
  EXPECT_EQ(row_text(24).substr(0, 29), "Cannot read the browsed file ");
  EXPECT_FALSE(tell_lost_lines());
  mapping_forget();
  ::munmap(map, 3 * page);
  ::close(fd);
  ::close(other);
}

// Pages given back behind a read come back from the file unchanged.
TEST_F(BrowsedFile, ReleasedPagesReadTheSame) {
  const char* base = doc.lines->source;
  mapping_release(base, base + rows(1, lines).size());
  EXPECT_EQ(line_text(1), "row 1 of the browsed file\n");
  EXPECT_EQ(line_text(lines), "row " + std::to_string(lines) + " of the browsed file\n");
  EXPECT_FALSE(mapping_lost());
}

}  // namespace
