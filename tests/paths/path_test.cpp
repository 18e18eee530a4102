// The Path record and the full-name rules, in their host form.
#include "paths/path.h"

#include <gtest/gtest.h>

#include "support/env_guard.h"
#include "support/harness.h"

namespace {
// The first two fields are the input and the other four the expected parts. The drive has no field
// because it is expected to be empty in all rows.
struct ParseCase {
  const char* typed;
  const char* cwd;
  const char* dir;
  const char* name;
  const char* ext;
  const char* last;
};
}  // namespace

TEST(PathParse, SplitsAtTheLastSeparator) {
  // The last slash divides dir from last, and the first dot in last divides name from ext:
  // "archive.tar.gz" gives "archive" and "tar.gz", and ".profile" gives an empty name. A trailing
  // slash leaves last empty. The cwd counts for relative names alone.
  const ParseCase cases[] = {
      {"/home/u/DOCS/README.TXT", "/x", "/home/u/DOCS", "README", "TXT", "README.TXT"},
      {"/README.TXT", "/x", "/", "README", "TXT", "README.TXT"},
      {"README.TXT", "/home/u/WORK", "/home/u/WORK", "README", "TXT", "README.TXT"},
      {"README.TXT", "/", "/", "README", "TXT", "README.TXT"},
      {"a:notes", "/w", "/w", "a:notes", "", "a:notes"},
      {"/home/u/WORK/*", "/x", "/home/u/WORK", "*", "", "*"},
      {"/A/B/F.T", "/x", "/A/B", "F", "T", "F.T"},
      {"A.B.C", "/", "/", "A", "B.C", "A.B.C"},
      {"/home/u/DOCS/", "/x", "/home/u/DOCS", "", "", ""},
      {"readme", "/w", "/w", "readme", "", "readme"},
      {"/w/archive.tar.gz", "/x", "/w", "archive", "tar.gz", "archive.tar.gz"},
      {"/w/LONGFILENAME.TXT", "/x", "/w", "LONGFILENAME", "TXT", "LONGFILENAME.TXT"},
      {"/w/.profile", "/x", "/w", "", "profile", ".profile"},
      {"sub/FILE.TXT", "/home/u", "/home/u/sub", "FILE", "TXT", "FILE.TXT"},
      {"../up/f", "/home/u", "/home/up", "f", "", "f"},
      {"//a//b/./c.d", "/x", "/a/b", "c", "d", "c.d"},
      {"/a b/c d.e f", "/x", "/a b", "c d", "e f", "c d.e f"},
  };
  for (const ParseCase& c : cases) {
    // The caller owns the record and gives it back with path_free. The checks are EXPECT, not
    // ASSERT, so a row that fails still reaches that call.
    Path* p = path_parse_in(c.typed, c.cwd);
    EXPECT_EQ(p->drive, "") << c.typed;
    EXPECT_EQ(p->dir, c.dir) << c.typed;
    EXPECT_EQ(p->name, c.name) << c.typed;
    EXPECT_EQ(p->ext, c.ext) << c.typed;
    EXPECT_EQ(p->last, c.last) << c.typed;
    path_free(p);
  }
}

TEST(PathParse, WithoutADirectoryTakesTheCurrentOne) {
  std::string dir = scratch_dir(scratch_path("d"));
  // path_parse is given no directory and takes the one the process is in, so the test has to move
  // there first.
  CwdGuard cwd(dir);
  Path* p = path_parse("README.TXT");
  EXPECT_EQ(p->dir, dir);
  EXPECT_EQ(p->last, "README.TXT");
  path_free(p);
  // No "sub" is made in the scratch directory, yet it becomes part of dir: the directory need not
  // exist to be parsed.
  p = path_parse("sub/x");
  EXPECT_EQ(p->dir, dir + "/sub");
  path_free(p);
}

TEST(FullFileName, JoinsRelativeNamesToTheCurrentDirectoryAndNormalises) {
  // A ".." at the root stays there: from /home/u, "../../../../a.txt" reaches "/" after two steps
  // and the other two change nothing. Unlike the parsed record, the full name drops a trailing
  // slash without a trace, except for "/" itself.
  const struct {
    const char* typed;
    const char* cwd;
    const char* full;
  } cases[] = {
      {"a.txt", "/home/u/work", "/home/u/work/a.txt"},
      {"a.txt", "/", "/a.txt"},
      {"readme", "/home/u/work", "/home/u/work/readme"},
      {"sub/a.txt", "/home/u/work", "/home/u/work/sub/a.txt"},
      {"./a.txt", "/home/u/work", "/home/u/work/a.txt"},
      {"../a.txt", "/home/u/work", "/home/u/a.txt"},
      {"../../../../a.txt", "/home/u", "/a.txt"},
      {"sub/./x/../a.txt", "/w", "/w/sub/a.txt"},
      {"/etc//passwd", "/w", "/etc/passwd"},
      {"/tmp/dir/", "/w", "/tmp/dir"},
      {"/", "/w", "/"},
      {"/..", "/w", "/"},
      {"a:b", "/w", "/w/a:b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(full_file_name(c.typed, c.cwd), c.full) << c.typed;
}
