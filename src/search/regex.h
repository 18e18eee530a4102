// Regular expressions for the pager's search and filter: PCRE2 patterns compiled with JIT, case
// ignored when the pattern has no upper-case letter, every match bounded by a match limit, and
// the literal bytes every match must hold, for a quick scan of many lines.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct RegexCode;  // the compiled pattern and its match data

struct Regex {
  std::shared_ptr<RegexCode> code;
  std::string pattern;
  bool caseless = false;  // the pattern has no upper-case letter
  // Bytes every match holds (empty: none known); compared without ASCII case when
  // literal_caseless is set.
  std::string literal;
  bool literal_caseless = false;
};

// Compiles pattern (UTF-8 when utf8 is set); on failure gives nothing and the library's message
// (with the place it points at) in error.
std::optional<Regex> regex_compile(std::string_view pattern, bool utf8, std::string& error);

enum class RegexResult { kNoMatch, kMatch, kRunaway };
struct RegexMatch {
  size_t start = 0, end = 0;
};
// The leftmost match in text at or after from. Line ends inside text separate lines for "^"
// and "$" (lines = true); otherwise text is one line. kRunaway when the match limit stopped it.
RegexResult regex_find(const Regex& re, std::string_view text, size_t from, RegexMatch& m,
                       bool lines = false);

// Smart case: true when the pattern has no upper-case letter (outside an escape such as \S).
bool pattern_ignores_case(std::string_view pattern);
// Bytes that every match of pattern holds, found without compiling it: the longest run of plain
// characters that no quantifier makes optional, outside groups and classes; empty when the
// pattern has an alternative at its top level, an inline option other than a leading (?i), or
// no such run. caseless: the run is to be compared without ASCII case (then only ASCII bytes are
// taken into it).
std::string required_literal(std::string_view pattern, bool caseless);
