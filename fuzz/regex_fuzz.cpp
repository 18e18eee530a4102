// Fuzz target: the pager's regular expressions. The input is a pattern, a NUL, then text lines.
// A pattern either compiles or gives a message; one that compiles never hangs (the match limit
// stops it); every match of a line holds the literal the quick scan looks for; and the scan of
// a buffer of the lines finds the same first and last matching lines as matching them one by one.
#include <cstdint>
#include <string>
#include <string_view>

#include "containers/list.h"
#include "fuzz_support.h"
#include "loader/bytes.h"
#include "search/literal_scan.h"
#include "search/regex.h"
#include "search/regex_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  if (nul == std::string_view::npos || nul > 200) return 0;
  const std::string_view pattern = in.substr(0, nul);
  const std::string text(in.substr(nul + 1));
  std::string error;
  const std::optional<Regex> re = regex_compile(pattern, true, error);
  if (!re) {
    FUZZ_CHECK(!error.empty(), std::string(pattern));
    return 0;
  }
  // Each line: a match holds the literal.
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    RegexMatch m;
    if (!re->literal.empty() && regex_find(*re, line, 0, m) == RegexResult::kMatch)
      FUZZ_CHECK(find_literal(line, 0, re->literal, re->literal_caseless) != std::string_view::npos,
                 std::string(pattern) + " | " + std::string(line));
    at = end + 1;
  }
  // The buffer: the quick scan against line-by-line matching.
  List* list = list_new();
  loader::BlockFeed feed(text.data(), text.size());
  loader::Options opt;
  opt.utf8 = true;
  if (loader::load_feed(feed, list, opt) == 1 && list->count > 0) {
    Regex per_line = *re;
    per_line.literal.clear();
    const RegexHit a = regex_search_forward(list, *re, 1, list->count);
    const RegexHit b = regex_search_forward(list, per_line, 1, list->count);
    if (a.found != RegexFound::kRunaway && b.found != RegexFound::kRunaway)
      FUZZ_CHECK(a.item == b.item, std::string(pattern));
    const RegexHit c = regex_search_backward(list, *re, list->count + 1);
    const RegexHit d = regex_search_backward(list, per_line, list->count + 1);
    if (c.found != RegexFound::kRunaway && d.found != RegexFound::kRunaway)
      FUZZ_CHECK(c.item == d.item, std::string(pattern));
  }
  list_free(list);
  return 0;
}
