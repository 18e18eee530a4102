// The containers: list links and counts, the stack's wrong-type pops, copies of strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/list.h"
#include "containers/stack.h"
#include "support/harness.h"

namespace {
std::string text_of(ListItem item) {
  LineBuffer buf;
  // The text may lie in buf, which ends with this call, so it is copied into a string before
  // returning.
  return std::string(item_text(item, buf));
}
}  // namespace

TEST(List, AppendToEmptyThenRemoveLeavesItEmpty) {
  List* list = list_new();
  list_append(arg_new_str("a\n"), 0, list);
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(list_head(list), list_tail(list));
  EXPECT_FALSE(item_next(list_head(list)));
  EXPECT_FALSE(item_prev(list_head(list)));
  // A lone item is head and tail at once, so taking it off has to clear both ends. The argument
  // handed back is the caller's to free.
  Argument* arg = list_remove_head(list);
  EXPECT_EQ(arg->text, "a\n");
  arg_free(arg);
  EXPECT_EQ(list->count, 0);
  EXPECT_FALSE(list_head(list));
  EXPECT_FALSE(list_tail(list));
  list_free(list);
}

TEST(List, InsertInFrontMakesOldItemTheTail) {
  List* list = list_new();
  list_append(arg_new_str("old\n"), 1, list);
  list_insert(arg_new_str("new\n"), 0, list);
  ListItem head = list_head(list), tail = list_tail(list);
  EXPECT_EQ(text_of(head), "new\n");
  EXPECT_EQ(text_of(tail), "old\n");
  EXPECT_EQ(item_prev(tail), head);
  EXPECT_EQ(item_next(head), tail);
  EXPECT_EQ(item_flag(tail), 1);
  EXPECT_EQ(item_flag(head), 0);
  EXPECT_EQ(item_number(tail), 2);
  list_free(list);
}

TEST(List, ManyItemsAcrossChunksKeepOrderAndNumbers) {
  List* list = list_new();
  const int n = 200000;
  for (int i = 0; i < n; ++i)
    list_append(arg_new_int(i), i % 3 == 0, list);
  // Each insert goes in front of the last, so the list starts -5, -4 ... -1, 0, 1 and the appended
  // values now stand five places further on.
  for (int i = 1; i <= 5; ++i)
    list_insert(arg_new_int(-i), 0, list);
  ASSERT_EQ(list->count, n + 5);
  int64_t expect = -5;
  int64_t seen = 0;
  for (ListItem it = list_head(list); it; it = item_next(it), ++expect, ++seen) {
    ASSERT_EQ(item_number(it), seen + 1);
  }
  EXPECT_EQ(seen, n + 5);
  for (int i = 0; i < 70000; ++i)
    arg_free(list_remove_head(list));
  Argument* a = list_remove_head(list);
  EXPECT_EQ(a->tag, kTagInt);
  // The list began at -5, so after 70000 removals the head is the item that stood at 70001, with
  // the value 69995. That many removals go past a whole chunk of 65536 records.
  EXPECT_EQ(a->number, 70000 - 5);
  arg_free(a);
  EXPECT_EQ(item_number(list_item_at(list, 1)), 1);
  EXPECT_EQ(item_prev(list_tail(list)), list_item_at(list, list->count - 1));
  list_free(list);
}

TEST(List, ViewsReadTheSourceAndOwnTextsReplaceThem) {
  static const char source[] = "hello\nworld   and more";
  List* list = list_new();
  list_set_source(list, source);
  list_append_view(list, 0, 6, false, 0);  // "hello\n" as in the file
  // Offset 6 and length 5 cover "world"; the source has a blank after it, so the line feed comes
  // from the true argument alone.
  list_append_view(list, 6, 5, true, 0);   // "world" plus a line feed the file has not there
  ListItem first = list_head(list), second = item_next(first);
  EXPECT_EQ(text_of(first), "hello\n");
  EXPECT_EQ(text_of(second), "world\n");
  bool lf = false;
  EXPECT_EQ(item_text_raw(second, lf), "world");
  EXPECT_TRUE(lf);
  EXPECT_TRUE(item_is_view(second));
  item_set_text(second, "_\bworld\n");
  item_set_flag(second, 1);
  EXPECT_FALSE(item_is_view(second));
  EXPECT_EQ(text_of(second), "_\bworld\n");
  EXPECT_EQ(item_flag(second), 1);
  Argument* a = list_remove_head(list);
  EXPECT_EQ(a->text, "hello\n");
  arg_free(a);
  list_free(list);
}

// A line made from a view (a marked line) keeps the view's place in the source through every
// change of its text, short or long, in place or moved, and gives the text back without it.
TEST(List, TextsMadeFromViewsKeepTheirPlaceInTheSource) {
  std::string source;
  for (int i = 0; i < 5000; ++i)
    source += "line " + std::to_string(i) + "\n";
  List* list = list_new();
  list_set_source(list, source.data());
  std::vector<int64_t> offset;
  for (size_t at = 0, i = 0; i < 5000; ++i) {
    const size_t end = source.find('\n', at) + 1;
    offset.push_back(static_cast<int64_t>(at));
    list_append_view(list, static_cast<int64_t>(at), static_cast<int>(end - at), false, 0);
    at = end;
  }
  list_append(arg_new_str("owned\n"), 0, list);
  const std::string changes[] = {"_\bline\n", std::string(300, 'u') + "\n", "x\n",
                                 std::string(240, 'v') + "\n", std::string(500, 'w') + "\n"};
  int n = 0;
  for (ListItem it = list_head(list); n < 5000; it = item_next(it), ++n) {
    for (size_t k = 0; k <= static_cast<size_t>(n % 5); ++k) {
      item_set_text(it, changes[k]);
      ASSERT_EQ(text_of(it), changes[k]) << "line " << n;
    }
    int64_t at = -1;
    int length = 0;
    ASSERT_TRUE(item_source_range(it, at, length)) << "line " << n;
    EXPECT_EQ(at, offset[static_cast<size_t>(n)]);
    EXPECT_EQ(length, static_cast<int>(("line " + std::to_string(n) + "\n").size()));
  }
  int64_t at = 0;
  int length = 0;
  EXPECT_FALSE(item_source_range(list_tail(list), at, length)) << "a text of its own has none";
  Argument* a = list_remove_head(list);
  EXPECT_EQ(a->text, changes[0]);
  arg_free(a);
  list_free(list);
}

// A kept copy of a view is the text as it is, or an empty line once its bytes are lost.
TEST(List, CopiedViewTextIsWholeOrEmpty) {
  char source[] = "abc\ndef\n";
  List* list = list_new();
  list_set_source(list, source);
  list_append_view(list, 0, 4, false, 0);
  list_append_view(list, 4, 3, true, 0);
  LineBuffer buf;
  EXPECT_EQ(item_text_copy(list_head(list), buf), "abc\n");
  EXPECT_EQ(item_text_copy(list_tail(list), buf), "def\n");
  source[5] = '\0';  // cut inside the line: zeros from there on
  source[6] = '\0';
  EXPECT_EQ(item_text_copy(list_tail(list), buf), "\n");
  EXPECT_EQ(item_text_copy(list_head(list), buf), "abc\n");
  list_free(list);
}

// Owned texts of every length, many enough to fill several blocks of the list's storage, each
// replaced by a shorter, an equal and a longer text: every other text stays as it was.
TEST(List, OwnedTextsKeepTheirBytesWhateverTheirLengthAndChanges) {
  List* list = list_new();
  std::vector<std::string> want;
  for (int i = 0; i < 12000; ++i) {
    std::string t(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26));
    t += std::to_string(i) + "\n";  // 1 to 305 bytes: on both sides of 255
    want.push_back(t);
    list_append(arg_new_str(t), i % 2, list);
  }
  // Applied in turn to one item, these are 6, 0, 255 and 401 bytes long, so the text shrinks to
  // nothing and then grows twice.
  const std::string changes[] = {"short\n", "", std::string(254, 'y') + "\n",
                                 std::string(400, 'z') + "\n"};
  int n = 0;
  for (ListItem it = list_head(list); it; it = item_next(it), ++n) {
    if (n % 7 != 0) continue;
    for (const std::string& c : changes) {
      item_set_text(it, c);
      ASSERT_EQ(text_of(it), c) << "line " << n;
    }
    item_set_text(it, want[static_cast<size_t>(n)]);  // back to the first, in place or not
  }
  // A replacement that overran its place would damage a neighbour, so this second pass reads all
  // 12000 texts again, and the flags with them.
  n = 0;
  for (ListItem it = list_head(list); it; it = item_next(it), ++n) {
    ASSERT_EQ(text_of(it), want[static_cast<size_t>(n)]) << "line " << n;
    ASSERT_EQ(item_flag(it), n % 2) << "line " << n;
  }
  Argument* a = list_remove_head(list);
  EXPECT_EQ(a->text, want[0]);
  arg_free(a);
  // Abandoning empties the list but keeps the List itself usable, so it is filled again below and
  // still needs list_free.
  list_abandon(list);
  EXPECT_EQ(list->count, 0);
  EXPECT_FALSE(list_head(list));
  list_append(arg_new_str("again\n"), 0, list);
  EXPECT_EQ(text_of(list_head(list)), "again\n") << "an emptied list takes new items";
  list_free(list);
}

TEST(Stack, WrongTypePopsLeaveTheStackAlone) {
  LocalStack* s = stack_new();
  // An empty stack and a wrong type give the same 0 or empty string, so the count has to tell
  // whether something was taken.
  EXPECT_EQ(stack_pop_int(s), 0);
  EXPECT_EQ(stack_pop_str(s), "");
  stack_push_str("text", s);
  EXPECT_EQ(stack_pop_int(s), 0);
  EXPECT_EQ(s->count, 1);
  EXPECT_EQ(s->top->arg->text, "text");
  stack_push_int(5, s);
  // The string lies below the 5, and a pop looks at the top item only: it gives an empty string
  // and does not reach down to "text".
  EXPECT_EQ(stack_pop_str(s), "");
  EXPECT_EQ(s->count, 2);
  EXPECT_EQ(stack_pop_int(s), 5);
  EXPECT_EQ(stack_pop_str(s), "text");
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(s->top, nullptr);
  stack_free(s);
}

TEST(Stack, PushedStringIsACopy) {
  LocalStack* s = stack_new();
  std::string mine = "abc";
  stack_push_str(mine, s);
  // Changing the caller's string after the push would show up in the pop if the stack kept a
  // reference.
  mine[0] = 'X';
  EXPECT_EQ(stack_pop_str(s), "abc");
  stack_free(s);
}
