// Regular expressions and their scan of a small buffer: the required literal, smart case,
// errors, runaway patterns, hits across the 79-column cut, empty matches, both directions, and
// the cells a match covers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "containers/list.h"
#include "loader/bytes.h"
#include "search/literal_scan.h"
#include "search/regex.h"
#include "search/regex_search.h"

namespace {

Regex compiled(const std::string& pattern, bool utf8 = true) {
  std::string error;
  std::optional<Regex> re = regex_compile(pattern, utf8, error);
  EXPECT_TRUE(re) << pattern << ": " << error;
  return re ? *re : Regex{};
}

// The text loaded as a file is, plain lines as views of it.
struct Loaded {
  explicit Loaded(std::string bytes) : text(std::move(bytes)), list(list_new()) {
    loader::BlockFeed feed(text.data(), text.size());
    loader::Options opt;
    opt.utf8 = true;
    EXPECT_EQ(loader::load_feed(feed, list, opt), 1);
  }
  ~Loaded() { list_free(list); }
  std::string text;
  List* list;
};

std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST(Regex, RequiredLiteral) {
  const struct {
    const char* pattern;
    bool caseless;
    const char* literal;
  } cases[] = {
      {"foo", false, "foo"},
      {"foo.*zzqq", false, "zzqq"},
      {"(?i)errorzzqq", true, "errorzzqq"},
      {"ab*cdef", false, "cdef"},
      {"abc?d", false, "ab"},
      {"ab+cd", false, "ab"},
      {"a|bcdef", false, ""},
      {"(x|y)abc", false, "abc"},
      {"[abc]de\\.fg", false, "de.fg"},
      {"\\d+xyz", false, "xyz"},
      {"a{0,3}bc", false, "bc"},
      {"(?x) a b c", false, ""},
      {"caf\u00e9 au", false, "caf\u00e9 au"},
      {"caf\u00e9 aux", true, " aux"},
      {".*", false, ""},
      {"kk{,|x", false, ""},  // a { that is no quantifier: nothing known
  };
  for (const auto& c : cases)
    EXPECT_EQ(required_literal(c.pattern, c.caseless), c.literal) << c.pattern;
}

TEST(Regex, SmartCaseAndErrors) {
  EXPECT_TRUE(pattern_ignores_case("error \\S+"));
  EXPECT_FALSE(pattern_ignores_case("Error"));
  RegexMatch m;
  EXPECT_EQ(regex_find(compiled("error"), "An ERROR here", 0, m), RegexResult::kMatch);
  EXPECT_EQ(m.start, 3u);
  EXPECT_EQ(regex_find(compiled("Error"), "An ERROR here", 0, m), RegexResult::kNoMatch);
  std::string error;
  EXPECT_FALSE(regex_compile("a(b", true, error));
  EXPECT_NE(error.find("missing closing parenthesis"), std::string::npos) << error;
  EXPECT_FALSE(regex_compile("\xC3(", true, error));  // not UTF-8
  EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
  // A long pattern compiles (or says why not), never hangs.
  std::string longer(10000, 'x');
  EXPECT_TRUE(regex_compile(longer, true, error));
}

TEST(Regex, RunawayPatternStops) {
  const auto start = std::chrono::steady_clock::now();
  RegexMatch m;
  const std::string line = std::string(5000, 'a') + "!";
  EXPECT_EQ(regex_find(compiled("(a+)+$"), line, 0, m), RegexResult::kRunaway);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(LiteralScan, FindsEveryPlaceInEitherCase) {
  std::string hay(100, '.');
  for (size_t at : {0u, 15u, 16u, 17u, 50u, 95u}) {
    std::string h = hay;
    h.replace(at, 5, "NeEdL");
    EXPECT_EQ(find_literal(h, 0, "NeEdL", false), at);
    EXPECT_EQ(find_literal(h, 0, "needl", true), at);
    EXPECT_EQ(find_literal(h, 0, "needl", false), std::string_view::npos);
    EXPECT_EQ(find_literal(h, at + 1, "NeEdL", false), std::string_view::npos);
  }
  EXPECT_EQ(find_literal("a@b", 0, "`", true), std::string_view::npos);  // @ | 0x20 is `
}

TEST(RegexSearch, WholeFileLinesAcrossTheCut) {
  // File line 2 is cut at 79 columns right inside "needle".
  const std::string two = letters(76) + "needle" + letters(30);
  Loaded b("first\n" + two + "\nthird NEEDLE\n\nlast\n");
  ASSERT_EQ(b.list->count, 6);
  for (const char* p : {"needle", "ne+dle", "[n][e][e][d][l][e]"}) {  // the literal path and the other
    RegexHit h = regex_search_forward(b.list, compiled(p), 1, b.list->count);
    EXPECT_EQ(h.found, RegexFound::kYes) << p;
    EXPECT_EQ(h.item, 2) << p;
    h = regex_search_forward(b.list, compiled(p), 4, b.list->count);
    EXPECT_EQ(h.item, 4) << p << ": smart case finds NEEDLE";
    h = regex_search_backward(b.list, compiled(p), 4);
    EXPECT_EQ(h.item, 2) << p;
  }
  EXPECT_EQ(regex_search_forward(b.list, compiled("NEEDLE"), 1, 6).item, 4);
  EXPECT_EQ(regex_search_forward(b.list, compiled("absent"), 1, 6).found, RegexFound::kNo);
  EXPECT_EQ(regex_search_backward(b.list, compiled("needle"), 2).found, RegexFound::kNo);
  // A pattern that matches the empty string matches the line searched from.
  EXPECT_EQ(regex_search_forward(b.list, compiled("x*"), 5, 6).item, 5);
  EXPECT_EQ(regex_search_forward(b.list, compiled("^$"), 1, 6).item, 5);

  // The match covers the end of display line 2 and the start of 3.
  FileLineText line;
  file_line_text(b.list, file_line_start(b.list, 3), line);
  EXPECT_EQ(line.first_item, 2);
  const Regex re = compiled("needle");
  std::vector<CellRun> a = match_cells(re, line, 2, true), c = match_cells(re, line, 3, true);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].from, 76);
  EXPECT_EQ(a[0].to, 79);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].from, 0);
  EXPECT_EQ(c[0].to, 3);
}

TEST(RegexSearch, LinesTheLoaderMadeItsOwn) {
  // A tab and underlining make owned texts: they are matched as shown.
  Loaded b("plain\nx\tneedle\n_\bn_\bee_\bdle\n");
  EXPECT_EQ(regex_search_forward(b.list, compiled("x +needle"), 1, 3).item, 2);
  EXPECT_EQ(regex_search_forward(b.list, compiled("needle"), 3, 3).item, 3);
}

TEST(RegexSearch, RunawayIsReported) {
  Loaded b("ok\n" + std::string(3000, 'a') + "!\n");
  const RegexHit h = regex_search_forward(b.list, compiled("(a+)+$"), 1, b.list->count);
  EXPECT_EQ(h.found, RegexFound::kRunaway);
}

}  // namespace

namespace {
TEST(RegexSearch, TheLiteralScanFindsWhatLineByLineMatchingFinds) {
  // Lines of every kind the loader makes: plain, cut, CR LF, tabs, underlined, blank.
  std::string text;
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
  for (int i = 0; i < 3000; ++i) {
    std::string line = "row " + std::to_string(i);
    const unsigned k = next();
    if (k % 7 == 0) line += " key";
    if (k % 11 == 0) line += std::string(70 + k % 40, '.') + "ke" + std::string(k % 3, ' ') + "y";
    if (k % 13 == 0) line += "\tkey";
    if (k % 17 == 0) line += " _\bk_\be_\by";
    if (k % 19 == 0) line += " KEY";
    if (k % 23 == 0) line.clear();
    text += line + (k % 5 == 0 ? "\r\n" : "\n");
  }
  Loaded b(text);
  for (const char* p : {"key", "KEY", "k.y", "e+y$", "ke {0,2}y", "\\.ke"}) {
    const Regex re = compiled(p);
    Regex per_line = re;
    per_line.literal.clear();
    for (int64_t from = 1; from <= b.list->count; from += 97) {
      const int64_t start = file_line_start(b.list, from);
      const RegexHit a = regex_search_forward(b.list, re, start, b.list->count);
      const RegexHit c = regex_search_forward(b.list, per_line, start, b.list->count);
      ASSERT_EQ(a.item, c.item) << p << " from " << start;
      const RegexHit d = regex_search_backward(b.list, re, start);
      const RegexHit e = regex_search_backward(b.list, per_line, start);
      ASSERT_EQ(d.item, e.item) << p << " before " << start;
    }
  }
}
}  // namespace
