// The search pattern: the prompt in the dialog rows, Ctrl-R recall, and the two analysis passes
// that turn the typed words into text blocks and wildcard blocks.
#include "search/pattern.h"

#include <vector>

#include "core/settings.h"
#include "help/shared_strings.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "screen/line_prompt.h"
#include "platform/video.h"
#include "screen/window.h"
#include "text/utf8.h"

std::string last_pattern;

namespace {
constexpr char kProgressDot = '.';

// The prompt's sign of the analysis going on: one dot per step.
void progress_dot() { put_char(kProgressDot); }

void step_taken(PatternStep step) {
  if (step) step();
}

bool is_alnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// A high byte of text read byte per glyph whose code page 437 glyph is a letter (é, ß).
bool is_letter_byte(char32_t b) {
  return b >= 0x80 && b <= 0xFF && byte_glyph_text() &&
         text::is_word_char(cp437_glyph(static_cast<uint8_t>(b)));
}

// A letter or digit of a word: A-Z, a-z, 0-9, when UTF-8 is read every letter, digit and mark
// outside ASCII, and when every byte is a glyph the bytes of letters. Any other character that
// shows is punctuation.
bool is_word_char(const text::Char& c) {
  return c.multibyte ? text::is_word_char(c.cp)
                     : is_alnum(static_cast<unsigned char>(c.cp)) || is_letter_byte(c.cp);
}
bool is_punctuation(const text::Char& c) {
  return c.multibyte
             ? !text::is_word_char(c.cp)
             : (c.cp >= 0x21 && c.cp <= 0x7E && !is_alnum(static_cast<unsigned char>(c.cp)));
}

// The characters of a text, in order.
std::vector<text::Char> chars_of(std::string_view s) {
  std::vector<text::Char> out;
  const bool utf8 = utf8_text();
  for (size_t i = 0; i < s.size(); i += static_cast<size_t>(out.back().len))
    out.push_back(text::char_at(s, i, utf8));
  return out;
}

void append_char(std::string& out, const text::Char& c) {
  if (c.multibyte)
    text::append_utf8(out, c.cp);
  else
    out.push_back(static_cast<char>(c.cp));
}

// The block of one word: letters and digits, its last character, and a leading "*" that is
// not glued to a word; then trailing punctuation goes. Empty when the word gives nothing.
// Counted in characters.
std::string word_block(std::string_view word) {
  const std::vector<text::Char> cs = chars_of(word);
  std::vector<text::Char> block;
  for (size_t k = 0; k < cs.size(); ++k) {
    const text::Char& c = cs[k];
    bool last = k + 1 == cs.size();
    bool lone_star =
        !c.multibyte && c.cp == '*' && block.empty() && (last || !is_word_char(cs[k + 1]));
    if (last || is_word_char(c) || lone_star) block.push_back(c);
  }
  if (block.size() >= 2) {
    while (block.size() > 1 && is_punctuation(block.back()))
      block.pop_back();
  }
  if (block.size() == 1 && !is_word_char(block[0]) && !(!block[0].multibyte && block[0].cp == '*'))
    block.clear();
  std::string out;
  for (const text::Char& c : block)
    append_char(out, c);
  return out;
}

bool is_wildcard(const std::string& block) { return block == kWildcardBlock; }

void wait_any_key() { read_key(); }

const LinePrompt kPatternPrompt = {"Enter a search pattern (^R to repeat last pattern) -\n> ",
                                   kMaxPatternLength,
                                   0x20,
                                   /*bell_on_extended=*/true,
                                   /*bell_on_blanks=*/false,
                                   wait_any_key,
                                   break_exit};
}  // namespace

BlockList prompt_pattern() {
  std::optional<std::string> entry = line_prompt(kPatternPrompt, last_pattern);
  if (!entry) return BlockList{};
  con_printf("\nAnalysing Input .");
  last_pattern = *entry;
  return normalise_pattern(*entry, progress_dot);
}

std::vector<std::string> analyse_pattern(std::string_view text, PatternStep step) {
  std::string t(text);
  t.push_back(' ');
  std::vector<std::string> blocks;
  size_t pos = 0;
  while (pos < t.size()) {
    step_taken(step);
    size_t end = pos;
    while (end < t.size() && !is_blank(static_cast<unsigned char>(t[end])))
      ++end;
    std::string block = word_block(std::string_view(t).substr(pos, end - pos));
    if (!block.empty()) blocks.push_back(std::move(block));
    pos = end + 1;  // the word and the one blank behind it
  }
  return blocks;
}

BlockList normalise_pattern(std::string_view entry, PatternStep step) {
  step_taken(step);
  std::vector<std::string> first = analyse_pattern(entry, step);
  if (first.empty()) return BlockList{};
  step_taken(step);
  size_t lead = 0;
  while (lead < first.size() && is_wildcard(first[lead]))
    ++lead;
  if (lead == first.size()) {
    step_taken(step);
    return BlockList{};
  }
  // Leading, trailing and repeated wildcards go here.
  std::string joined = first[lead];
  for (size_t k = lead + 1; k < first.size(); ++k) {
    if (is_wildcard(first[k]) && (k + 1 == first.size() || is_wildcard(first[k + 1]))) continue;
    joined += ' ';
    joined += first[k];
  }
  std::vector<std::string> second = analyse_pattern(joined, step);
  step_taken(step);
  size_t k = 0;
  while (k + 1 < second.size()) {
    if (!is_wildcard(second[k]) && !is_wildcard(second[k + 1])) {
      second[k] += ' ';
      second[k] += second[k + 1];
      second.erase(second.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    } else {
      ++k;
    }
  }
  return BlockList{std::move(second)};
}

void pattern_reset() { last_pattern.clear(); }
