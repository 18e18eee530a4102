// search_lines: the scan for the first matching line, against a plain line-by-line search.
#include "search/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/state.h"
#include "containers/argument.h"
#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "search/scan_from_top.h"
#include "support/harness.h"

namespace {
using Blocks = std::vector<std::string>;

void finish_buffer() {
  doc.line_count = doc.lines->count;
  doc.short_file = doc.lines->count < 23 ? 1 : 0;
  doc.loaded = 1;
  browse.top_line = 1;
}

void owned_lines(const std::vector<std::string>& lines, const std::vector<int>& flags = {}) {
  for (size_t i = 0; i < lines.size(); ++i)
    list_append(arg_new_str(lines[i]), i < flags.size() ? flags[i] : 0, doc.lines);
  finish_buffer();
}

// The line-by-line method, written plainly: the searched copy of each line, then each text
// block at its leftmost occurrence after the previous one.
struct Outcome {
  int64_t found;
  int64_t top_line;
  SearchState state;
  bool operator==(const Outcome& o) const {
    return found == o.found && top_line == o.top_line && state.hit_start == o.state.hit_start &&
           state.hit_length == o.state.hit_length;
  }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "{found " << o.found << ", top " << o.top_line << ", start " << o.state.hit_start
            << ", length " << o.state.hit_length << "}";
}

// Lines top, top + step, ... while inside the buffer: forward (step 1) or backward (step -1).
Outcome reference_search(const Blocks& blocks, int64_t top, SearchState state, int step = 1) {
  for (int64_t i = top; i >= 1 && i <= doc.line_count; i += step) {
    ListItem item = list_item_at(doc.lines, i);
    LineBuffer buf;
    std::string copy(item_text(item, buf));
    if (item_flag(item)) std::erase_if(copy, [](char c) { return c == '_' || c == '\b'; });
    size_t p = copy.find(blocks[0]);
    if (p == std::string::npos) continue;
    state.hit_start = static_cast<int64_t>(p);
    std::string_view rest = std::string_view(copy).substr(p + blocks[0].size());
    bool ok = true;
    for (size_t k = 1; k < blocks.size() && ok; ++k) {
      if (blocks[k] == "*") continue;
      size_t q = rest.find(blocks[k]);
      if (q == std::string_view::npos)
        ok = false;
      else
        rest = rest.substr(q + blocks[k].size());
    }
    if (!ok) {
      state = SearchState{0, 1};
      continue;
    }
    state.hit_length = static_cast<int64_t>(copy.size() - rest.size()) - state.hit_start;
    return {i, i, state};
  }
  return {0, top, state};
}

Outcome fast_search(const Blocks& blocks, int64_t top, SearchState state, bool backward = false) {
  browse.top_line = top;
  search_state = state;
  int64_t found = backward ? scan_before_top(BlockList{blocks}) : scan_from_top(BlockList{blocks});
  if (browse_top_item()) {
    EXPECT_EQ(item_number(browse_top_item()), browse.top_line);
  }
  return {found, browse.top_line, search_state};
}

class SearchLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { program_reset(1); }
};

TEST_F(SearchLinesTest, TextBlocksInOrderWithAnythingBetween) {
  owned_lines(
      {"nothing\n", "bar foo\n", "foo only\n", "xfoo-bar\n", "foobar\n", "a foo and bar\n"});
  const Blocks kFooBar = {"foo", "*", "bar"};
  EXPECT_EQ(scan_from_top(BlockList{kFooBar}), 4);
  EXPECT_EQ(browse.top_line, 4);
  EXPECT_EQ(browse_top_item(), list_item_at(doc.lines, 4));
  EXPECT_EQ(search_state.hit_start, 1);
  EXPECT_EQ(search_state.hit_length, 7);
  browse.top_line = 5;
  EXPECT_EQ(scan_from_top(BlockList{kFooBar}), 5);
  browse.top_line = 6;
  EXPECT_EQ(scan_from_top(BlockList{kFooBar}), 6);
  EXPECT_EQ(search_state.hit_start, 2);
  EXPECT_EQ(search_state.hit_length, 11);
}

TEST_F(SearchLinesTest, ABlankMatchesExactlyOneSpaceAndCaseCounts) {
  owned_lines({"hello  world\n", "Hello world\n", "say hello world\n"});
  EXPECT_EQ(scan_from_top(BlockList{{"hello world"}}), 3);
  EXPECT_EQ(search_state.hit_start, 4);
  EXPECT_EQ(search_state.hit_length, 11);
  browse.top_line = 1;
  EXPECT_EQ(scan_from_top(BlockList{{"Hello world"}}), 2);
}

TEST_F(SearchLinesTest, PunctuationNeverTakesPart) {
  owned_lines({"foo.bar\n", "foobar\n"});
  EXPECT_EQ(scan_from_top(normalise_pattern("foo.bar")), 2);
}

TEST_F(SearchLinesTest, MarkedLinesAreSearchedWithoutTheirUnderlining) {
  owned_lines({"plain foo\n", "_\bf_\bo_\bo and b_\bar\n"}, {0, 1});
  browse.top_line = 2;
  EXPECT_EQ(scan_from_top(BlockList{{"foo and bar"}}), 2);
  EXPECT_EQ(search_state.hit_start, 0);
  EXPECT_EQ(search_state.hit_length, 11);
}

TEST_F(SearchLinesTest, AFailedLineResetsTheHitAndAMissLeavesIt) {
  owned_lines({"foo only\n", "nothing\n", "last foo\n"});
  search_state = SearchState{5, 9};
  EXPECT_EQ(scan_from_top(BlockList{{"zzz"}}), 0);
  EXPECT_EQ(search_state.hit_start, 5);
  EXPECT_EQ(search_state.hit_length, 9);
  // foo but no bar after it, the last line included: nothing found, the page stays.
  browse.top_line = 2;
  EXPECT_EQ(scan_from_top(BlockList{{"foo", "*", "bar"}}), 0);
  EXPECT_EQ(browse.top_line, 2);
  EXPECT_EQ(browse_top_item(), list_item_at(doc.lines, 2));
  EXPECT_EQ(search_state.hit_start, 0);
  EXPECT_EQ(search_state.hit_length, 1);
}

TEST_F(SearchLinesTest, TheTopLineIsSearchedToo) {
  owned_lines({"foo\n", "foo\n", "foo\n"});
  browse.top_line = 2;
  EXPECT_EQ(scan_from_top(BlockList{{"foo"}}), 2);
}

// A buffer built the way the loader builds it: most lines are views of the file's bytes (whole
// lines with their line feed, lines whose CR or trailing blanks are left out, long lines cut
// into pieces), some are owned texts (tabs expanded), some are marked.
class BufferMaker {
 public:
  explicit BufferMaker(uint32_t seed) : rng_(seed) {}

  void make(int lines) {
    struct ViewSpec {
      int64_t offset;
      int length;
      bool add_lf;
      int flag;
    };
    struct Line {
      bool view;
      ViewSpec shape;
      std::string text;
      int flag;
    };
    std::vector<Line> out;
    while (static_cast<int>(out.size()) < lines) {
      std::string c = content(1 + rng_() % 12);
      int64_t off = static_cast<int64_t>(src_.size());
      switch (rng_() % 10) {
        case 0:  // CR LF: the CR is left out, the line feed added
          src_ += c + "\r\n";
          out.push_back({true, {off, static_cast<int>(c.size()), true, 0}, {}, 0});
          break;
        case 1:  // trailing blanks left out
          src_ += c + "  \n";
          out.push_back({true, {off, static_cast<int>(c.size()), true, 0}, {}, 0});
          break;
        case 2: {  // a long line cut into pieces; the bytes run on from piece to piece
          std::string more = content(2 + rng_() % 10);
          size_t cut = 1 + rng_() % (c.size() + more.size() - 1);
          std::string whole = c + more;
          src_ += whole + "\n";
          out.push_back({true, {off, static_cast<int>(cut), true, 0}, {}, 0});
          out.push_back({true,
                         {off + static_cast<int64_t>(cut), static_cast<int>(whole.size() - cut + 1),
                          false, 0},
                         {},
                         0});
          break;
        }
        case 3: {  // tabs expanded: an owned text; its raw bytes stay in the source
          std::string raw = c + "\t" + content(1 + rng_() % 4);
          src_ += raw + "\n";
          std::string text = raw;
          size_t t = text.find('\t');
          text.replace(t, 1, std::string(8 - t % 8, ' '));
          out.push_back({false, {}, text + "\n", 0});
          break;
        }
        case 4: {  // underlined file text, a marked view
          std::string u;
          for (char ch : c)
            u += (rng_() % 2) ? std::string("_\b") + ch : std::string(1, ch);
          src_ += u + "\n";
          out.push_back({true, {off, static_cast<int>(u.size() + 1), false, 1}, {}, 1});
          break;
        }
        case 5: {  // a line marked in the program: an owned, marked text
          std::string u = "_\b" + c;
          src_ += c + "\n";
          out.push_back({false, {}, u + "\n", 1});
          break;
        }
        case 6:  // an empty line
          src_ += "\n";
          out.push_back({true, {off, 1, false, 0}, {}, 0});
          break;
        case 7:  // views that go back to earlier bytes or overlap (not made by the loader)
          if (off > 4 && rng_() % 3 == 0) {
            int64_t back = static_cast<int64_t>(rng_() % static_cast<uint32_t>(off - 2));
            out.push_back({true, {back, 2, true, 0}, {}, 0});
            break;
          }
          if (!out.empty() && out.back().view && out.back().shape.length >= 2 && rng_() % 2) {
            ViewSpec prev = out.back().shape;
            out.push_back({true, {prev.offset + 1, prev.length - 1, prev.add_lf, 0}, {}, 0});
            break;
          }
          [[fallthrough]];
        default:
          src_ += c + "\n";
          out.push_back({true, {off, static_cast<int>(c.size() + 1), false, 0}, {}, 0});
      }
    }
    if (rng_() % 2) {  // a last line without a line feed
      std::string c = content(1 + rng_() % 6);
      int64_t off = static_cast<int64_t>(src_.size());
      src_ += c;
      out.push_back({true, {off, static_cast<int>(c.size()), true, 0}, {}, 0});
    }
    list_set_source(doc.lines, src_.data());
    for (const Line& l : out) {
      if (l.view)
        list_append_view(doc.lines, l.shape.offset, l.shape.length, l.shape.add_lf, l.shape.flag);
      else
        list_append(arg_new_str(l.text), l.flag, doc.lines);
    }
    finish_buffer();
  }

  std::string content(size_t len) {
    static const std::string kAlphabet = "aab x_";
    std::string s;
    for (size_t i = 0; i < len; ++i)
      s.push_back(kAlphabet[rng_() % kAlphabet.size()]);
    return s;
  }

  Blocks pattern() {
    static const std::string kBlockAlphabet = "aab x";
    auto block = [&] {
      if (rng_() % 20 == 0) return std::string(30 + rng_() % 60, 'a');  // longer than lines
      std::string s;
      size_t len = 1 + rng_() % 4;
      for (size_t i = 0; i < len; ++i)
        s.push_back(kBlockAlphabet[rng_() % kBlockAlphabet.size()]);
      return s;
    };
    Blocks b = {block()};
    int more = static_cast<int>(rng_() % 3);
    for (int i = 0; i < more; ++i) {
      if (rng_() % 4) b.push_back("*");
      b.push_back(block());
    }
    return b;
  }

  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
  std::string src_;
};

// Random buffers and patterns, the scan against the line-by-line method: forward from a top
// line, or backward from one (the line after the last one too: the whole buffer is searched).
// Every other buffer is scanned without the stretch alone near the top line, as the far part of
// a big buffer is.
void compare_with_the_method(bool backward) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    program_reset(1);
    if (seed % 2 == 0) search_alone_bytes = 0;
    BufferMaker maker(seed);
    maker.make(1 + static_cast<int>(maker.rng()() % 120));
    for (int round = 0; round < 40; ++round) {
      Blocks blocks = maker.pattern();
      const uint32_t tops = static_cast<uint32_t>(doc.line_count + (backward ? 1 : 0));
      int64_t top = 1 + static_cast<int64_t>(maker.rng()() % tops);
      SearchState before{static_cast<int64_t>(maker.rng()() % 7), 3};
      Outcome want = backward ? reference_search(blocks, top - 1, before, -1)
                              : reference_search(blocks, top, before);
      if (!want.found) want.top_line = top;
      Outcome got = fast_search(blocks, top, before, backward);
      std::string shown;
      for (const std::string& b : blocks)
        shown += "[" + b + "]";
      ASSERT_EQ(got, want) << "seed " << seed << " blocks " << shown << " top " << top;
    }
  }
}

TEST_F(SearchLinesTest, SpanScanFindsWhatTheLineByLineMethodFinds) {
  compare_with_the_method(false);
}

TEST_F(SearchLinesTest, TheBackwardScanFindsWhatTheLineByLineMethodFindsAboveTheTopLine) {
  compare_with_the_method(true);
}

TEST_F(SearchLinesTest, LongRunsOfViewsAcrossTheRunLimit) {
  // Ten thousand view lines (more than one run of the span scan), the match near the end.
  std::string src;
  for (int i = 0; i < 10000; ++i)
    src += (i == 9876 ? "the needle here\n" : "hay and hay\n");
  list_set_source(doc.lines, src.data());
  size_t off = 0;
  while (off < src.size()) {
    size_t nl = src.find('\n', off);
    list_append_view(doc.lines, static_cast<int64_t>(off), static_cast<int>(nl - off + 1), false,
                     0);
    off = nl + 1;
  }
  finish_buffer();
  EXPECT_EQ(scan_from_top(BlockList{{"needle"}}), 9877);
  EXPECT_EQ(search_state.hit_start, 4);
  EXPECT_EQ(search_state.hit_length, 6);
  browse.top_line = 1;
  EXPECT_EQ(scan_from_top(BlockList{{"hay", "*", "needle"}}), 0);
  // Backward from the end: the same line, and nothing above line 9877 once it is the top.
  browse.top_line = 10000;
  EXPECT_EQ(scan_before_top(BlockList{{"needle"}}), 9877);
  EXPECT_EQ(search_state.hit_start, 4);
  EXPECT_EQ(scan_before_top(BlockList{{"needle"}}), 0);
  EXPECT_EQ(browse.top_line, 9877);
}
// Past its first stretch a search is shared out among threads, a chunk of lines each; over a
// list joined from several (as the parallel loader makes it), with owned and marked lines among
// the views, the first match in file order still wins (the last, backward) and a miss keeps or
// resets the hit as the line-by-line method does.
TEST_F(SearchLinesTest, SharedOutScanFindsTheFirstMatchOverJoinedLists) {
  constexpr int kLines = 200000;
  std::string src;
  std::vector<int64_t> offset(kLines + 2);
  for (int i = 1; i <= kLines; ++i) {
    offset[i] = static_cast<int64_t>(src.size());
    if (i == 70001)
      src += "foo x bar\n";
    else if (i == 130000)
      src += "bar then foo\n";
    else if (i == 150000)
      src += "foo and bar\n";
    else if (i == 180000)
      src += "zz top\n";
    else
      src += "hay " + std::to_string(i) + "\n";
  }
  offset[kLines + 1] = static_cast<int64_t>(src.size());
  List* parts[3] = {list_new(), list_new(), list_new()};
  for (List* p : parts)
    list_set_source(p, src.data());
  list_set_source(doc.lines, src.data());
  for (int i = 1; i <= kLines; ++i) {
    List* into = parts[i <= 70000 ? 0 : i <= 70005 ? 1 : 2];
    if (i == 70003)
      list_append(arg_new_str("an owned foo, then bar\n"), 0, into);
    else if (i == 140000)
      list_append(arg_new_str("_\bf_\bo_\bo marked bar\n"), 1, into);
    else
      list_append_view(into, offset[i], static_cast<int>(offset[i + 1] - offset[i]), false, 0);
  }
  for (List* p : parts) {
    list_splice(doc.lines, p);
    list_free(p);
  }
  finish_buffer();
  search_alone_bytes = 0;
  struct Case {
    Blocks blocks;
    int64_t top;
  } cases[] = {
      {{"foo", "*", "bar"}, 1},
      {{"foo", "*", "bar"}, 70002},
      {{"foo", "*", "bar"}, 70004},
      {{"foo", "*", "bar"}, 140001},
      {{"bar", "*", "foo"}, 1},
      {{"zz"}, 1},
      {{"hay 199999"}, 1},
      {{"absent"}, 1},
      {{"foo", "*", "absent"}, 1},
      {{"hay", "*", "zz"}, 1},
      {{"zz"}, 180001},
  };
  for (const Case& c : cases) {
    const SearchState before{5, 3};
    Outcome want = reference_search(c.blocks, c.top, before);
    Outcome got = fast_search(c.blocks, c.top, before);
    EXPECT_EQ(got, want) << c.blocks[0] << " ... from " << c.top;
    // Backward from the same line (from below the last line too): the last match above it.
    for (int64_t top : {c.top, int64_t{kLines + 1}}) {
      want = reference_search(c.blocks, top - 1, before, -1);
      if (!want.found) want.top_line = top;
      got = fast_search(c.blocks, top, before, true);
      EXPECT_EQ(got, want) << c.blocks[0] << " ... before " << top;
    }
  }
}

}  // namespace
