// Views marked by a run beside their records: the text they read as, the same as a marked copy
// would hold, through the list's changes (chunks in front, the head taken, joins), unmarking,
// and bytes lost under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/list.h"
#include "text/underline.h"

namespace {

std::string text_of(ListItem item) {
  LineBuffer buf;
  return std::string(item_text(item, buf));
}

// What marking the item's text as a copy gives: the text with the run underlined.
std::string marked_copy(ListItem item, int64_t start, int64_t width, bool utf8) {
  LineBuffer buf;
  std::string out;
  text::underlined(item_text_copy(item, buf), start, width, utf8, out);
  return out;
}

// A view of every line of source (with its line feed, or the line feed added when add_lf).
void views_of(List* list, const std::string& source, bool add_lf) {
  for (size_t at = 0; at < source.size();) {
    size_t end = source.find('\n', at);
    end = end == std::string::npos ? source.size() : end + 1;
    const bool has_lf = source[end - 1] == '\n';
    const size_t n = add_lf && has_lf ? end - at - 1 : end - at;
    list_append_view(list, static_cast<int64_t>(at), static_cast<int>(n), add_lf && has_lf, 0);
    at = end;
  }
}

// Every kind of line a view holds and every run (before, across and past its ends, empty,
// negative), with and without the line feed added: the run's text is the marked copy's, byte
// for byte, the flag is 1 and the view's place in the source stays.
TEST(ListRuns, AMarkedViewReadsAsItsMarkedCopy) {
  const std::string lines[] = {
      "abcdefghij\n", "x\n", "\n", "R\xC3\xA9my \xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9\n",
      "e\xCC\x81 combining\n", "under_score and\bbackspace\n", std::string(254, 'w') + "\n",
      std::string(255, 'z')};  // the last line, without a line feed: 255 bytes
  const struct {
    int64_t start, width;
  } runs[] = {{0, 1}, {3, 5}, {0, 300}, {9, 2}, {-4, 6}, {-9, 2}, {2, 0}, {2, -3},
              {254, 1}, {255, 1}, {256, 9}, {400, 1}, {1, 254}, {0, 255}, {0, 256}};
  for (bool add_lf : {false, true}) {
    for (bool utf8 : {true, false}) {
      std::string source;
      for (const std::string& l : lines)
        source += l;
      List* list = list_new();
      list_set_source(list, source.data());
      views_of(list, source, add_lf);
      for (const auto& r : runs) {
        for (ListItem it = list_head(list); it; it = item_next(it)) {
          SCOPED_TRACE("line " + std::to_string(item_number(it)) + " run " +
                       std::to_string(r.start) + "+" + std::to_string(r.width) +
                       (add_lf ? " lf added" : "") + (utf8 ? " utf8" : ""));
          const std::string plain = text_of(it);
          const std::string want = marked_copy(it, r.start, r.width, utf8);
          int64_t offset = 0;
          int length = 0;
          ASSERT_TRUE(item_source_range(it, offset, length));
          ASSERT_TRUE(item_mark_run(it, r.start, r.width, utf8));
          EXPECT_EQ(text_of(it), want);
          LineBuffer buf;
          EXPECT_EQ(item_text_copy(it, buf), want);
          EXPECT_EQ(item_flag(it), 1);
          EXPECT_FALSE(item_is_view(it));
          EXPECT_FALSE(item_mark_run(it, 0, 1, utf8)) << "a marked view is marked once";
          int64_t offset_after = 0;
          int length_after = 0;
          ASSERT_TRUE(item_source_range(it, offset_after, length_after));
          EXPECT_EQ(offset_after, offset);
          EXPECT_EQ(length_after, length);
          // The plain text again: the view itself, no copy.
          item_set_text_flag(it, plain, 0);
          EXPECT_TRUE(item_is_view(it));
          EXPECT_EQ(text_of(it), plain);
        }
      }
      list_free(list);
    }
  }
}

// Owned texts and integers are not marked by a run; a view flagged by the loader (its own
// underlining) is, over the text it has.
TEST(ListRuns, OnlyViewsAreMarkedByARun) {
  const std::string source = "_\bab cd\nplain\n";
  List* list = list_new();
  list_set_source(list, source.data());
  list_append_view(list, 0, 8, false, 1);
  list_append(arg_new_str("owned\n"), 0, list);
  list_append(arg_new_int(7), 0, list);
  ListItem flagged = list_head(list), owned = item_next(flagged), number = item_next(owned);
  EXPECT_FALSE(item_mark_run(owned, 0, 2, true));
  EXPECT_FALSE(item_mark_run(number, 0, 2, true));
  EXPECT_EQ(text_of(owned), "owned\n");
  EXPECT_EQ(item_flag(owned), 0);
  const std::string want = marked_copy(flagged, 2, 2, true);
  ASSERT_TRUE(item_mark_run(flagged, 2, 2, true));
  EXPECT_EQ(text_of(flagged), want);
  list_free(list);
}

// Taking the flag away keeps the underlined text (as with any line); a text that is not the
// view's bytes becomes the item's own; one that is makes it the view again.
TEST(ListRuns, UnmarkingKeepsWhatTheTextSays) {
  const std::string source = "abc def\nsecond\n";
  List* list = list_new();
  list_set_source(list, source.data());
  views_of(list, source, false);
  ListItem a = list_head(list), b = item_next(a);
  ASSERT_TRUE(item_mark_run(a, 4, 3, false));
  item_set_flag(a, 0);
  EXPECT_EQ(text_of(a), "abc _\bd_\be_\bf\n");
  EXPECT_EQ(item_flag(a), 0);
  EXPECT_FALSE(item_is_view(a));
  item_set_text(a, "abc def\n");
  EXPECT_TRUE(item_is_view(a));
  ASSERT_TRUE(item_mark_run(b, 0, 1, false));
  item_set_text_flag(b, "other\n", 1);
  EXPECT_EQ(text_of(b), "other\n");
  EXPECT_EQ(item_flag(b), 1);
  int64_t offset = 0;
  int length = 0;
  ASSERT_TRUE(item_source_range(b, offset, length)) << "the copy keeps the view's place";
  EXPECT_EQ(offset, 8);
  list_free(list);
}

// Marks on every third line of many chunks stay with their lines when chunks are put in front,
// when the head is taken off chunk after chunk (its text the marked one) and when the list is
// joined to another.
TEST(ListRuns, RunsFollowTheirLinesThroughTheListsChanges) {
  std::string source;
  constexpr int kLines = 200000;
  for (int i = 0; i < kLines; ++i)
    source += "line " + std::to_string(i) + "\n";
  List* first = list_new();
  List* list = list_new();
  list_set_source(first, source.data());
  list_set_source(list, source.data());
  views_of(list, source, true);
  std::vector<std::string> want;
  int k = 0;
  for (ListItem it = list_head(list); it; it = item_next(it), ++k) {
    if (k % 3 == 0) {
      ASSERT_TRUE(item_mark_run(it, k % 7, 2, false));
    }
    want.push_back(text_of(it));
  }
  // Items put in front open chunks before the marked ones.
  std::vector<std::string> front;
  for (int i = 0; i < 70000; ++i) {
    list_insert(arg_new_str("front " + std::to_string(i) + "\n"), 0, list);
    front.push_back("front " + std::to_string(i) + "\n");
  }
  // Joined after a list of its own views, one of them marked.
  views_of(first, source.substr(0, 12), true);
  ASSERT_TRUE(item_mark_run(list_head(first), 1, 3, false));
  front.push_back(text_of(item_next(list_head(first))));
  front.push_back(text_of(list_head(first)));
  want.insert(want.begin(), front.rbegin(), front.rend());
  list_splice(first, list);
  list_free(list);
  ASSERT_EQ(first->count, static_cast<int64_t>(want.size()));
  k = 0;
  for (ListItem it = list_head(first); it; it = item_next(it), ++k)
    ASSERT_EQ(text_of(it), want[static_cast<size_t>(k)]) << "item " << k + 1;
  for (size_t i = 0; i < want.size(); ++i) {
    Argument* arg = list_remove_head(first);
    ASSERT_EQ(arg->text, want[i]) << "head " << i + 1;
    arg_free(arg);
    if (i % 50000 == 0 && first->count > 0) {
      // What is left still reads as it did.
      ASSERT_EQ(text_of(list_tail(first)), want.back());
      ASSERT_EQ(text_of(list_head(first)), want[i + 1]);
    }
  }
  list_free(first);
}

// A marked view whose bytes are lost (the mapped file cut short, reading as zeros) is an empty
// line, still marked; the lines before the cut keep their marks.
TEST(ListRuns, AMarkedViewOfLostBytesIsAnEmptyLine) {
  std::string source = "kept line\nlost line\n";
  List* list = list_new();
  list_set_source(list, source.data());
  views_of(list, source, false);
  ListItem kept = list_head(list), lost = item_next(kept);
  ASSERT_TRUE(item_mark_run(kept, 0, 4, false));
  ASSERT_TRUE(item_mark_run(lost, 0, 4, false));
  for (size_t i = 13; i < source.size(); ++i)
    source[i] = '\0';
  EXPECT_EQ(text_of(kept), "_\bk_\be_\bp_\bt line\n");
  EXPECT_EQ(text_of(lost), "\n");
  LineBuffer buf;
  EXPECT_EQ(item_text_copy(lost, buf), "\n");
  EXPECT_EQ(item_flag(lost), 1);
  list_free(list);
}

}  // namespace
