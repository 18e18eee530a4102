// The search along PATH for companion files.
#include "paths/find_on_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/env_guard.h"
#include "support/harness.h"

namespace {
// The temporary stream closes at the end of the statement, so the file is on disk before the next
// lookup. The directory has to exist already, since a failed open goes unreported here.
void touch(const std::string& path) { std::ofstream(path) << "x\n"; }

// Two directories, DOS and UTIL, under a fresh scratch directory.
struct PathDirs {
  // Members are initialised in the order they are declared, so root has to stay ahead of dos and
  // util, which are built from it.
  std::string root = scratch_dir(scratch_path("path"));
  std::string dos = root + "/DOS";
  std::string util = root + "/UTIL";
  PathDirs() {
    std::filesystem::create_directory(dos);
    std::filesystem::create_directory(util);
  }
};
}  // namespace

TEST(FindOnPath, UnsetPathFindsNothingAndLeavesTheOutputAlone) {
  EnvGuard path("PATH", nullptr);
  std::string dir = "untouched";
  EXPECT_EQ(find_on_path(dir, "help.qs"), 0);
  EXPECT_EQ(dir, "untouched");
}

TEST(FindOnPath, GivesTheFirstEntryThatHoldsTheName) {
  PathDirs d;
  touch(d.util + "/help.qs");
  std::string dir;
  EnvGuard path("PATH", (d.dos + ":" + d.util).c_str());
  EXPECT_EQ(find_on_path(dir, "help.qs"), 1);
  EXPECT_EQ(dir, d.util);

  // DOS now holds the name as well, and the answer moves from UTIL to DOS: the order of the
  // entries decides, and the earlier result is not kept.
  touch(d.dos + "/help.qs");
  EXPECT_EQ(find_on_path(dir, "help.qs"), 1);
  EXPECT_EQ(dir, d.dos);
}

TEST(FindOnPath, EntriesAreTakenAsWritten) {
  PathDirs d;
  std::string spaced = d.root + "/My Tools";
  std::filesystem::create_directory(spaced);
  touch(spaced + "/qse");
  std::string dir;
  // A blank is part of a directory's name; " " + entry names another directory.
  EXPECT_EQ(find_on_path_in(dir, "qse", d.dos + ": " + spaced), 0);
  EXPECT_EQ(find_on_path_in(dir, "qse", d.dos + ":" + spaced), 1);
  EXPECT_EQ(dir, spaced);
  // An entry ending in "/" is used as written: the candidate has two separators in a row.
  touch(d.util + "/zu");
  EXPECT_EQ(find_on_path_in(dir, "zu", d.util + "/"), 1);
  // The result is the entry itself, trailing slash included, not a tidied form of it.
  EXPECT_EQ(dir, d.util + "/");
}

TEST(FindOnPath, EmptyEntriesFindNothingOfTheirOwn) {
  PathDirs d;
  // The file lies in what becomes the current directory, so an empty entry read as "." would be
  // found and return 1.
  touch(d.root + "/help.qs");
  CwdGuard cwd(d.root);
  std::string dir = "untouched";
  EXPECT_EQ(find_on_path_in(dir, "help.qs", ":" + d.dos), 0);
  EXPECT_EQ(find_on_path_in(dir, "help.qs", d.dos + "::" + d.util + ":"), 0);
  EXPECT_EQ(find_on_path_in(dir, "help.qs", ""), 0);
  EXPECT_EQ(dir, "untouched");
  touch(d.util + "/help.qs");
  // Two empty entries come first here; they are passed over without ending the search.
  EXPECT_EQ(find_on_path_in(dir, "help.qs", "::" + d.util), 1);
  EXPECT_EQ(dir, d.util);
}

TEST(FindOnPath, ADirectoryOfThatNameCountsAsFound) {
  PathDirs d;
  // The match rests on the name being there, whatever kind of thing it stands for.
  std::filesystem::create_directory(d.util + "/help.qs");
  std::string dir;
  EXPECT_EQ(find_on_path_in(dir, "help.qs", d.dos + ":" + d.util), 1);
  EXPECT_EQ(dir, d.util);
}

TEST(FindOnPath, LongPathsWithManyEntriesAreSearchedWhole) {
  PathDirs d;
  std::string value;
  // Forty entries that do not exist, each closed by a colon, so the real directory becomes entry
  // 41 of a value well over 1500 characters long.
  for (int i = 0; i < 40; ++i)
    value += d.root + "/missing-directory-with-a-long-name-" + std::to_string(i) + ":";
  std::string deep = d.util;
  for (int i = 0; i < 12; ++i)
    deep += "/a-component-longer-than-twelve";
  std::filesystem::create_directories(deep);
  touch(deep + "/help.qs");
  value += deep;
  ASSERT_GT(value.size(), 161u);
  std::string dir;
  EXPECT_EQ(find_on_path_in(dir, "help.qs", value), 1);
  EXPECT_EQ(dir, deep);
}

TEST(CurrentDrive, IsEmptyOnThisHost) { EXPECT_EQ(current_drive(), ""); }

TEST(FindOnPath, ProgramsAreLookedForInAbsoluteEntriesOnly) {
  PathDirs d;
  CwdGuard cwd(d.root);
  // From this current directory "." reaches root/zu and "DOS" reaches root/DOS/zu. The program
  // search therefore returns 0 because the entries are relative, not because the file is absent.
  touch(d.root + "/zu");
  touch(d.dos + "/zu");
  std::string dir;
  // "." and "DOS" both name places under the current directory.
  for (const char* path : {".", "DOS", ":.:DOS:"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(find_on_path_in(dir, "zu", path), 1) << "a companion file may come from there";
    EXPECT_EQ(find_program_on_path_in(dir, "zu", path), 0);
  }
  // The relative entry holds a zu too, but it is skipped and the search goes on to the absolute
  // one.
  EXPECT_EQ(find_program_on_path_in(dir, "zu", std::string(".:") + d.dos), 1);
  EXPECT_EQ(dir, d.dos);
}
