// The command-line parser: option letters, positional roles and the kinds of bad command line.
#include "core/cmdline.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// Words are cut at any run of whitespace, so an empty line gives no words at all and an empty
// argument can't be written this way. Tests that need one pass a vector of words to parse instead.
std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;)
    out.push_back(w);
  return out;
}

CommandLine parse(const std::vector<std::string>& words) {
  // The views borrow the characters held in words, which outlives the parser call below.
  std::vector<std::string_view> args(words.begin(), words.end());
  return parse_command_line(args);
}

CommandLine parse(const std::string& line) { return parse(split(line)); }

struct StatusCase {
  const char* line;
  CmdlineStatus status;
};

// Turns a status into text so that a failed comparison prints the two names. The switch has no
// default, which lets a compiler warn when a new enumerator is left out here.
const char* name(CmdlineStatus s) {
  switch (s) {
    case CmdlineStatus::Ok: return "Ok";
    case CmdlineStatus::PlainUsage: return "PlainUsage";
    case CmdlineStatus::PlainUsageClear: return "PlainUsageClear";
    case CmdlineStatus::UsageError: return "UsageError";
    case CmdlineStatus::BadFileName: return "BadFileName";
  }
  // Reached only for a value outside the enumerators, and keeps the function from running off its
  // end.
  return "?";
}
}  // namespace

TEST(Cmdline, UsageTextHasEightLinesAfterALeadingNewLine) {
  ASSERT_EQ(usage_text.front(), '\n');
  EXPECT_NE(usage_text.back(), '\n');
  // One leading line feed plus seven between the eight lines makes 8, since the last line has none
  // after it.
  EXPECT_EQ(std::count(usage_text.begin(), usage_text.end(), '\n'), 8);
  EXPECT_TRUE(usage_text.starts_with("\n Usage: qs [-color] [-opt] [speed] [editor] filename\n"));
  EXPECT_NE(usage_text.find("\n                c (Default: CGA\\EGA\\VGA, Colour Screens)\n"),
            std::string_view::npos);
  EXPECT_TRUE(usage_text.ends_with("\n       editor = calling name for external editor"));
  // Each line fits an 80-column terminal without wrapping.
  for (size_t start = 1, end; start < usage_text.size(); start = end + 1) {
    // For the last line find gives npos, the largest size_t, so min picks the size of the text.
    // The next start is then size + 1, which ends the loop.
    end = std::min(usage_text.find('\n', start), usage_text.size());
    // 79 and not 80: the last column stays free.
    EXPECT_LE(end - start, 79u) << usage_text.substr(start, end - start);
  }
}

TEST(Cmdline, EachCommandLineEndsTheRightWay) {
  // Words without a leading "-" are handed out by role: with -s pending, the next one must be the
  // speed. So "-s a.txt" fails because a.txt is read as a number, and "-es ed 10 a.txt" because ed
  // is. A letter after the file name may go without its value, as in "a.txt -s". The long digit
  // strings check that a value too big for an integer, or 51 behind many zeros, is still out of
  // range. A lone "-" carries no letters and is accepted.
  const StatusCase cases[] = {
      {"", CmdlineStatus::PlainUsageClear},
      {"-q", CmdlineStatus::PlainUsageClear},
      {"-x a.txt", CmdlineStatus::PlainUsage},
      {"a.txt -qx", CmdlineStatus::PlainUsage},
      {"-- a.txt", CmdlineStatus::PlainUsage},
      {"-qq a.txt", CmdlineStatus::UsageError},
      {"-q -Q a.txt", CmdlineStatus::UsageError},
      {"-bc a.txt", CmdlineStatus::UsageError},
      {"-m -b a.txt", CmdlineStatus::UsageError},
      {"a.txt -m", CmdlineStatus::UsageError},
      {"-ee a.txt", CmdlineStatus::UsageError},
      {"-ss a.txt", CmdlineStatus::UsageError},
      {"-tt a.txt", CmdlineStatus::UsageError},
      {"-ww a.txt", CmdlineStatus::UsageError},
      {"-ii a.txt", CmdlineStatus::UsageError},
      {"-fF a.txt", CmdlineStatus::UsageError},
      {"-uU a.txt", CmdlineStatus::UsageError},
      {"-au a.txt", CmdlineStatus::UsageError},  // bytes and UTF-8 both forced
      {"-u -a a.txt", CmdlineStatus::UsageError},
      {"-s 0 a.txt", CmdlineStatus::UsageError},
      {"-s 51 a.txt", CmdlineStatus::UsageError},
      {"-s x5 a.txt", CmdlineStatus::UsageError},
      {"-s 99999999999999999999 a.txt", CmdlineStatus::UsageError},
      {"-s 00000000000000000000000051 a.txt", CmdlineStatus::UsageError},
      {"-s a.txt", CmdlineStatus::UsageError},
      {"-es ed 10 a.txt", CmdlineStatus::UsageError},
      {"-e .ed a.txt", CmdlineStatus::UsageError},
      {"a.txt b.txt", CmdlineStatus::UsageError},
      {"a.txt .b", CmdlineStatus::UsageError},
      {"\\a.txt", CmdlineStatus::BadFileName},
      {"-a.txt", CmdlineStatus::PlainUsage},
      {"\u00ABa\u00BB", CmdlineStatus::BadFileName},  // punctuation outside ASCII
      {"\u0301a", CmdlineStatus::BadFileName},        // a combining mark
      {"\xE9t\xE9", CmdlineStatus::BadFileName},      // not UTF-8
      {"\u00E9t\u00E9.txt", CmdlineStatus::Ok},
      {"\u4E2D\u56FD.txt", CmdlineStatus::Ok},
      {"\u0661.txt", CmdlineStatus::Ok},  // an Arabic-Indic digit
      {"a.txt", CmdlineStatus::Ok},
      {"7.txt", CmdlineStatus::Ok},
      {"/tmp/a.txt", CmdlineStatus::Ok},
      {"./a.txt", CmdlineStatus::Ok},
      {"../a.txt", CmdlineStatus::Ok},
      {"- a.txt", CmdlineStatus::Ok},
      {"-Q a.txt", CmdlineStatus::Ok},
      {"a.txt -s", CmdlineStatus::Ok},
      {"a.txt -e", CmdlineStatus::Ok},
      {"a.txt -qtwie", CmdlineStatus::Ok},
  };
  for (const StatusCase& c : cases)
    EXPECT_STREQ(name(parse(std::string(c.line)).status), name(c.status)) << "qs " << c.line;
}

// Names a Linux user has: hidden files and names beginning with "_" are file names; a name
// beginning with "-" is options (such a file is reached as "./-name"); an option letter the
// parser does not know is named, so the start-up can say which.
TEST(Cmdline, LinuxNamesAndTheUnknownOption) {
  // The letter reported is the one that stopped the parse, not the first of its word: "-qX" gives
  // X because q is known, while "-name" stops at n straight away.
  const struct {
    const char* line;
    CmdlineStatus status;
    const char* file;     // the file name taken, with Ok
    const char* unknown;  // the option named, with PlainUsage
  } cases[] = {
      {".gitignore", CmdlineStatus::Ok, ".gitignore", ""},
      {"_config.yml", CmdlineStatus::Ok, "_config.yml", ""},
      {"-q .a", CmdlineStatus::Ok, ".a", ""},
      {"..", CmdlineStatus::Ok, "..", ""},
      {".../a", CmdlineStatus::Ok, ".../a", ""},
      {"./-name", CmdlineStatus::Ok, "./-name", ""},
      {"-name", CmdlineStatus::PlainUsage, "", "n"},
      {"-X a.txt", CmdlineStatus::PlainUsage, "", "X"},
      {"-qX a.txt", CmdlineStatus::PlainUsage, "", "X"},
      {"a.txt -x", CmdlineStatus::PlainUsage, "", "x"},
      {"-- a.txt", CmdlineStatus::PlainUsage, "", "-"},
      {"-\u00E9 a.txt", CmdlineStatus::PlainUsage, "", "\u00E9"},  // named whole
      {"-\xE9 a.txt", CmdlineStatus::PlainUsage, "", "\xE9"},      // not UTF-8: one byte
      {"-e .ed a.txt", CmdlineStatus::UsageError, "", ""},         // an editor name still may not
      {"a.txt .b", CmdlineStatus::UsageError, "", ""},
      {"-qq a.txt", CmdlineStatus::UsageError, "", ""},  // a known letter twice is no unknown
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse(std::string(c.line));
    EXPECT_STREQ(name(cl.status), name(c.status)) << "qs " << c.line;
    // The file name is compared only after a good parse; rows with another status leave that
    // column empty.
    if (c.status == CmdlineStatus::Ok) {
      EXPECT_EQ(cl.file_name, c.file) << "qs " << c.line;
    }
    // Checked for each status, so a good line or a usage error must leave the unknown option
    // empty.
    EXPECT_EQ(cl.unknown_option, c.unknown) << "qs " << c.line;
  }
}

// A usage error says what is wrong, for the start-up to write after "ERROR : ".
TEST(Cmdline, AUsageErrorSaysWhatIsWrong) {
  // The reason names the letter in lower case however it was typed: "-s 5 -S 6" is reported as -s.
  // The repeat is found across separate words as well as inside one.
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"-qq a.txt", "option -q given twice"},
      {"-q -Q a.txt", "option -q given twice"},  // letters in either case are one letter
      {"-ll a.txt", "option -l given twice"},
      {"-cc a.txt", "option -c given twice"},
      {"-ee a.txt", "option -e given twice"},
      {"-e ed -e a.txt", "option -e given twice"},
      {"-s 5 -S 6 a.txt", "option -s given twice"},
      {"-bc a.txt", "one colour only: -b, -c or -m"},
      {"a.txt -m", "a colour option after the file name"},
      {"-u -a a.txt", "-a and -u together"},
      {"-s 51 a.txt", "the speed is a number from 1 to 50"},
      {"-s a.txt", "the speed is a number from 1 to 50"},
      {"-e .ed a.txt", "an editor name begins with a letter, a digit, / ./ or ../"},
      {"a.txt b.txt", "more than one file name"},
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse(std::string(c.line));
    EXPECT_EQ(cl.status, CmdlineStatus::UsageError) << "qs " << c.line;
    EXPECT_EQ(cl.usage_reason, c.reason) << "qs " << c.line;
  }
  // A good command line leaves the reason empty.
  EXPECT_EQ(parse(std::string("-q a.txt")).usage_reason, "");
}

TEST(Cmdline, AnEmptyArgumentIsNoFileName) {
  EXPECT_EQ(parse(std::vector<std::string>{""}).status, CmdlineStatus::BadFileName);
  // The empty word is taken as the speed and refused. If it were skipped, "a" would be tried in
  // its place.
  EXPECT_EQ(parse(std::vector<std::string>{"-s", "", "a"}).status, CmdlineStatus::UsageError);
  EXPECT_EQ(parse(std::vector<std::string>{"-e", "", "a"}).status, CmdlineStatus::UsageError);
}

TEST(Cmdline, PlainFileNameSettlesColourAndDefaults) {
  CommandLine cl = parse("a.txt");
  EXPECT_EQ(cl.file_name, "a.txt");
  EXPECT_EQ(cl.colour_mode, 1);
  EXPECT_EQ(cl.video_segment, 0xB800);
  // The default equals speed 5, as each step of speed is worth 600: 5 * 600 = 3000.
  EXPECT_EQ(cl.scroll_delay, 3000);
  EXPECT_EQ(cl.expand_tabs, 1);
  EXPECT_EQ(cl.seven_bit_mode, 0);
  EXPECT_EQ(cl.byte_glyphs, 0);
  EXPECT_EQ(cl.chain_on_exit, 0);
  EXPECT_EQ(cl.quiet_start, 0);
  EXPECT_EQ(cl.editor_given, 0);
  EXPECT_EQ(cl.editor_name, "");
}

TEST(Cmdline, LettersInEitherCaseSetTheirSettings) {
  // Both words mix upper and lower case. Of the settings checked for this line, expand_tabs is the
  // one that starts at 1 and is cleared; the others start at 0 and are set.
  CommandLine cl = parse("-qT -wIf a.txt");
  EXPECT_EQ(cl.quiet_start, 1);
  EXPECT_EQ(cl.fixed_height, 1);
  EXPECT_EQ(parse("a.txt").fixed_height, 0);
  EXPECT_EQ(cl.expand_tabs, 0);
  EXPECT_EQ(cl.seven_bit_mode, 1);
  EXPECT_EQ(cl.chain_on_exit, 1);
  EXPECT_EQ(parse("-b a.txt").colour_mode, 0);
  EXPECT_EQ(parse("-b a.txt").video_segment, 0xB800);
  EXPECT_EQ(parse("-M a.txt").colour_mode, 0);
  // -b and -m both give colour mode 0, and only the segment tells them apart.
  EXPECT_EQ(parse("-M a.txt").video_segment, 0xB000);
  EXPECT_EQ(parse("-c a.txt").colour_mode, 1);
  EXPECT_EQ(parse("-a a.txt").byte_glyphs, 1);
  EXPECT_EQ(parse("-U a.txt").force_utf8, 1);
  EXPECT_EQ(parse("a.txt").force_utf8, 0);
  EXPECT_EQ(parse("-wA a.txt").byte_glyphs, 1);
  EXPECT_EQ(parse("-aa a.txt").status, CmdlineStatus::UsageError);
  // A name ending in .gz does not change this setting; it takes the letter z.
  EXPECT_EQ(parse("a.gz").decompress_off, 0);
  EXPECT_EQ(parse("-z a.gz").decompress_off, 1);
  EXPECT_EQ(parse("-qZ a.gz").decompress_off, 1);
  EXPECT_EQ(parse("-zz a.gz").status, CmdlineStatus::UsageError);
}

TEST(Cmdline, SpeedIsTheLeadingDigits) {
  EXPECT_EQ(parse("-s 50 a.txt").scroll_delay, 30000);
  EXPECT_EQ(parse("-s 1 a.txt").scroll_delay, 600);
  // Reading stops at the first character that is no digit, so 7x is 7 and 7 * 600 = 4200. At least
  // one digit must come first.
  EXPECT_EQ(parse("-s 7x a.txt").scroll_delay, 4200);
  // A leading zero does not mean octal: 012 is twelve, and 12 * 600 = 7200, where octal would give
  // 6000.
  EXPECT_EQ(parse("-s 012 a.txt").scroll_delay, 7200);
  EXPECT_EQ(parse("a.txt -s").scroll_delay, 3000);
}

TEST(Cmdline, SpeedIsTriedBeforeTheEditorWhateverTheLetterOrder) {
  // Both letters wait for a value; 10 goes to the speed, ed to the editor and a.txt is left as the
  // file name, although e was written before s.
  CommandLine cl = parse("-es 10 ed a.txt");
  ASSERT_EQ(cl.status, CmdlineStatus::Ok);
  EXPECT_EQ(cl.scroll_delay, 6000);
  EXPECT_EQ(cl.editor_given, 1);
  EXPECT_EQ(cl.editor_name, "ed");
  EXPECT_EQ(cl.file_name, "a.txt");
  // The same order holds when the letters stand in separate words: the editor still waits until
  // the speed has its value. Options are also read after the file name.
  cl = parse("-e -s 10 vim a.txt -q");
  ASSERT_EQ(cl.status, CmdlineStatus::Ok);
  EXPECT_EQ(cl.editor_name, "vim");
  EXPECT_EQ(cl.quiet_start, 1);
}

TEST(Cmdline, EditorAskedForButNotGivenIsNoEditor) {
  // The letter alone does not set editor_given; that takes a name after it.
  CommandLine cl = parse("a.txt -e");
  EXPECT_EQ(cl.editor_given, 0);
  EXPECT_EQ(cl.editor_name, "");
}

TEST(Cmdline, LessKeysAndOneScreenLetters) {
  EXPECT_EQ(parse("-k a.txt").less_keys, 1);
  EXPECT_EQ(parse("-O a.txt").one_screen, 1);
  EXPECT_EQ(parse("-ko a.txt").status, CmdlineStatus::Ok);
  EXPECT_EQ(parse("-kk a.txt").status, CmdlineStatus::UsageError);
  EXPECT_EQ(parse("a.txt").less_keys, 0);
}

// The environment's options are parsed first into a CommandLine of their own, which then serves as
// the starting point for the real arguments. A letter may appear once in each source without
// counting as given twice, and where both set the same thing the command line wins.
TEST(Cmdline, OptionsFromTheEnvironmentComeFirst) {
  struct EnvCase {
    const char* env;
    const char* line;
    CmdlineStatus env_status;
    int quiet, less_keys, colour;
    int64_t delay;
  };
  // The environment is held to stricter rules than the command line: a lone "-" and an -s without
  // a value are errors here, though "- a.txt" and "a.txt -s" are accepted there. The delays follow
  // the same 600 per step, so "-s 10" gives 6000 and "-s 2" on the line replaces it with 1200.
  const EnvCase cases[] = {
      {"-kq", "a.txt", CmdlineStatus::Ok, 1, 1, 1, 3000},
      {"-k  -q", "-q a.txt", CmdlineStatus::Ok, 1, 1, 1, 3000},  // given again on the line
      {"-b", "-c a.txt", CmdlineStatus::Ok, 0, 0, 1, 3000},      // the command line wins
      {"-b", "a.txt", CmdlineStatus::Ok, 0, 0, 0, 3000},
      {"-s 10", "a.txt", CmdlineStatus::Ok, 0, 0, 1, 6000},
      {"-s 10", "-s 2 a.txt", CmdlineStatus::Ok, 0, 0, 1, 1200},
      {"a.txt", "", CmdlineStatus::UsageError, 0, 0, 0, 0},  // no file names there
      {"-x", "", CmdlineStatus::PlainUsage, 0, 0, 0, 0},
      {"-s", "", CmdlineStatus::UsageError, 0, 0, 0, 0},
      {"-", "", CmdlineStatus::UsageError, 0, 0, 0, 0},
      {"-s 99", "", CmdlineStatus::UsageError, 0, 0, 0, 0},
      {"-qq", "", CmdlineStatus::UsageError, 0, 0, 0, 0},
  };
  for (const EnvCase& c : cases) {
    const CommandLine env = parse_env_options(c.env);
    ASSERT_EQ(env.status == CmdlineStatus::Ok, c.env_status == CmdlineStatus::Ok) << c.env;
    // The remaining columns of a failing row are fillers and are not read.
    if (env.status != CmdlineStatus::Ok) continue;
    std::vector<std::string> words;
    std::vector<std::string_view> args;
    std::string line = c.line;
    for (size_t i = 0; i < line.size();) {
      size_t end = line.find(' ', i);
      // The last word has no space after it. Its end becomes the line's size, and i = end + 1 then
      // passes the size and ends the loop.
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i, end - i));
      i = end + 1;
    }
    // The views are made only once words is complete. A push_back may move the strings to new
    // storage, and views taken earlier would then point at freed memory.
    for (const std::string& w : words)
      args.emplace_back(w);
    const CommandLine cl = parse_command_line(args, true, &env);
    ASSERT_EQ(cl.status, CmdlineStatus::Ok) << c.env << " | " << c.line;
    EXPECT_EQ(cl.quiet_start, c.quiet) << c.env;
    EXPECT_EQ(cl.less_keys, c.less_keys) << c.env;
    EXPECT_EQ(cl.colour_mode, c.colour) << c.env;
    EXPECT_EQ(cl.scroll_delay, c.delay) << c.env;
  }
}
