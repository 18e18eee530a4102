// PCRE2 patterns with JIT and a match limit; the required literal of a pattern.
#include "search/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {
// Enough for any sane pattern on a line of a text file; a runaway pattern stops well under a
// second.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr size_t kJitStackMax = size_t{4} << 20;
}  // namespace

struct RegexCode {
  pcre2_code* code = nullptr;
  ~RegexCode() {
    if (code) pcre2_code_free(code);
  }
};

namespace {
// What a match needs besides the pattern, one set a thread (searches share the buffer out among
// threads): the match data (the whole match's place only), the limits, the JIT stack.
struct Matcher {
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
  Matcher() {
    if (!context) return;
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    if (stack) pcre2_jit_stack_assign(context, nullptr, stack);
  }
  ~Matcher() {
    if (stack) pcre2_jit_stack_free(stack);
    if (context) pcre2_match_context_free(context);
    if (data) pcre2_match_data_free(data);
  }
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;
};
thread_local Matcher matcher;
}  // namespace

std::optional<Regex> regex_compile(std::string_view pattern, bool utf8, std::string& error) {
  Regex re;
  re.pattern.assign(pattern);
  re.caseless = pattern_ignores_case(pattern);
  uint32_t options = PCRE2_MULTILINE;
  if (re.caseless) options |= PCRE2_CASELESS;
  if (utf8) options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
  if (!cc) {
    error = "Out of memory for the pattern";
    return std::nullopt;
  }
  pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
  int code = 0;
  PCRE2_SIZE offset = 0;
  auto rc = std::make_shared<RegexCode>();
  rc->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                           &code, &offset, cc);
  pcre2_compile_context_free(cc);
  if (!rc->code) {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(code, text, sizeof text);
    error = std::string(reinterpret_cast<const char*>(text)) + " (at " +
            std::to_string(offset) + ")";
    return std::nullopt;
  }
  // Without JIT (a pattern it does not take) the interpreter matches, more slowly.
  pcre2_jit_compile(rc->code, PCRE2_JIT_COMPLETE);
  re.code = std::move(rc);
  // (?i) is only understood at the very start; smart case already covers the rest.
  const bool leading_i = pattern.starts_with("(?i)");
  re.literal_caseless = re.caseless || leading_i;
  re.literal = required_literal(pattern, re.literal_caseless);
  return re;
}

RegexResult regex_find(const Regex& re, std::string_view text, size_t from, RegexMatch& m,
                       bool lines) {
  // The pattern is compiled for many lines: a text of one line holds no line end.
  (void)lines;
  Matcher& m8 = matcher;
  if (!m8.data || !m8.context) return RegexResult::kRunaway;  // no memory to match with
  const int n = pcre2_match(re.code->code, reinterpret_cast<PCRE2_SPTR>(text.data()),
                            text.size(), from, 0, m8.data, m8.context);
  if (n == PCRE2_ERROR_NOMATCH || n == PCRE2_ERROR_PARTIAL) return RegexResult::kNoMatch;
  if (n < 0) {
    if (n <= PCRE2_ERROR_UTF8_ERR1 && n >= PCRE2_ERROR_UTF8_ERR21) return RegexResult::kNoMatch;
    return RegexResult::kRunaway;
  }
  // n is 0 when the pattern's groups do not fit the match data: the whole match is there.
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m8.data);
  m.start = ov[0];
  m.end = ov[1] < ov[0] ? ov[0] : ov[1];  // \K may put the end before the start
  return RegexResult::kMatch;
}

bool pattern_ignores_case(std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;  // \S, \W, \D, \B ... are not letters of the text
      continue;
    }
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

namespace {
bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The end of the group or class that starts at i (an index past it).
size_t skip_group(std::string_view p, size_t i) {
  if (p[i] == '[') {
    size_t j = i + 1;
    if (j < p.size() && p[j] == '^') ++j;
    if (j < p.size() && p[j] == ']') ++j;
    for (; j < p.size(); ++j) {
      if (p[j] == '\\') {
        ++j;
      } else if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
        const size_t close = p.find(":]", j + 2);
        if (close == std::string_view::npos) return p.size();
        j = close + 1;
      } else if (p[j] == ']') {
        return j + 1;
      }
    }
    return p.size();
  }
  int depth = 0;
  for (size_t j = i; j < p.size(); ++j) {
    if (p[j] == '\\') {
      ++j;
    } else if (p[j] == '[') {
      j = skip_group(p, j) - 1;
    } else if (p[j] == '(') {
      ++depth;
    } else if (p[j] == ')') {
      if (--depth == 0) return j + 1;
    }
  }
  return p.size();
}
}  // namespace

std::string required_literal(std::string_view pattern, bool caseless) {
  std::string_view p = pattern;
  if (p.starts_with("(?i)")) p.remove_prefix(4);
  std::string best, run;
  auto end_run = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    // The bytes of one plain character, or nothing when the token is not one.
    std::string ch;
    size_t next = i + 1;
    if (c == '|') return {};
    if (c == '(') {
      // An inline option or a verb changes how the rest reads: nothing is known.
      if (i + 1 < p.size() && (p[i + 1] == '?' || p[i + 1] == '*')) {
        const char k = i + 2 < p.size() ? p[i + 2] : 0;
        if (p[i + 1] == '*' || !(k == ':' || k == '=' || k == '!' || k == '<' || k == '>'))
          return {};
      }
      next = skip_group(p, i);
    } else if (c == '[') {
      next = skip_group(p, i);
    } else if (c == '\\') {
      if (i + 1 >= p.size()) return {};
      const char e = p[i + 1];
      next = i + 2;
      if (!is_ascii_alnum(e) && static_cast<unsigned char>(e) < 0x80) ch.push_back(e);
      if (e == 'Q' || e == 'E') return {};
    } else if (c == '.' || c == '^' || c == '$' || c == ')') {
    } else if (c == '*' || c == '+' || c == '?' || c == '{') {
      return {};  // a quantifier with nothing before it: leave it to the library
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      // A whole UTF-8 character; outside ASCII its other cases are not bytes we know.
      while (next < p.size() && (static_cast<unsigned char>(p[next]) & 0xC0) == 0x80)
        ++next;
      if (!caseless) ch.assign(p.substr(i, next - i));
    } else {
      ch.push_back(c);
    }
    // A quantifier after the token.
    char q = next < p.size() ? p[next] : 0;
    bool optional = q == '*' || q == '?';
    if (q == '{') {
      const size_t close = p.find('}', next);
      const std::string_view body =
          close == std::string_view::npos ? std::string_view{} : p.substr(next + 1, close - next - 1);
      // {0...} makes it optional; a { that is no quantifier is a plain character to PCRE2 (or
      // one in a form of its own): nothing is known then.
      if (body.empty() || !(body[0] >= '0' && body[0] <= '9')) return {};
      optional = body[0] == '0';
    }
    if (ch.empty() || optional) {
      end_run();
    } else {
      run += ch;
      if (q == '+' || q == '{') end_run();
    }
    if (q == '*' || q == '+' || q == '?') {
      ++next;
      if (next < p.size() && (p[next] == '?' || p[next] == '+')) ++next;  // lazy, possessive
    } else if (q == '{') {
      next = p.find('}', next) + 1;
      if (next < p.size() && (p[next] == '?' || p[next] == '+')) ++next;
    }
    i = next;
  }
  end_run();
  return best;
}
