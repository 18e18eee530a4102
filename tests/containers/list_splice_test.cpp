// list_splice: the items of one list move, in order, to the end of another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "containers/list.h"

namespace {

const char kSource[] = "alpha\nbeta\ngamma\n";

// Fills a list with n items: views of kSource, owned strings and integers in turn.
void fill(List* list, int n, int tag) {
  for (int i = 0; i < n; ++i) {
    switch (i % 3) {
      case 0: list_append_view(list, 6, 4, true, i % 2); break;  // "beta" + LF
      case 1:
        list_append(arg_new_str("own " + std::to_string(tag) + "." + std::to_string(i) + "\n"),
                    i % 2, list);
        break;
      default: list_append(arg_new_int(tag * 1000000 + i), i % 2, list); break;
    }
  }
}

std::vector<std::string> describe(List* list) {
  std::vector<std::string> out;
  LineBuffer buf;
  for (ListItem it = list_head(list); it; it = item_next(it)) {
    std::string d(item_text(it, buf));
    if (d.empty()) d = "int";
    out.push_back(d + (item_flag(it) ? " *" : ""));
  }
  return out;
}

// Takes every item off the list: texts, and integers by their value.
std::vector<std::string> drain(List* list) {
  std::vector<std::string> out;
  while (list->count > 0) {
    Argument* a = list_remove_head(list);
    out.push_back(a->tag == kTagInt ? "int " + std::to_string(a->number) : a->text);
    arg_free(a);
  }
  return out;
}

// Lists whose owned texts fill several blocks of storage: after the join, every text is found
// where its item is, and texts added afterwards do not land on the ones taken over.
TEST(ListSplice, OwnedTextsOfManyBlocksFollowTheirItems) {
  std::vector<List*> parts;
  std::vector<std::string> want;
  for (int p = 0; p < 3; ++p) {
    List* l = list_new();
    list_set_source(l, kSource);
    for (int i = 0; i < 9000; ++i) {
      std::string t = std::string(static_cast<size_t>(100 + i % 200), static_cast<char>('a' + p)) +
                      std::to_string(i) + "\n";
      want.push_back(t);
      list_append(arg_new_str(t), 0, l);
    }
    parts.push_back(l);
  }
  List* dst = parts[0];
  list_splice(dst, parts[1]);
  list_splice(dst, parts[2]);
  list_append(arg_new_str("after the join\n"), 0, dst);
  want.push_back("after the join\n");
  ASSERT_EQ(dst->count, static_cast<int64_t>(want.size()));
  LineBuffer buf;
  size_t n = 0;
  for (ListItem it = list_head(dst); it; it = item_next(it), ++n)
    ASSERT_EQ(item_text(it, buf), want[n]) << n;
  for (List* l : parts)
    list_free(l);
}

TEST(ListSplice, MovesEveryItemInOrderAcrossChunks) {
  // Sizes around the chunk size of 65536 records, with and without a head removed first.
  for (int a : {0, 1, 70000}) {
    for (int b : {0, 5, 65536, 140000}) {
      List* dst = list_new();
      List* src = list_new();
      List* want = list_new();
      list_set_source(dst, kSource);
      list_set_source(src, kSource);
      list_set_source(want, kSource);
      fill(dst, a, 1);
      fill(src, b, 2);
      fill(want, a, 1);
      fill(want, b, 2);
      if (a > 0) {
        arg_free(list_remove_head(dst));
        arg_free(list_remove_head(want));
      }
      list_splice(dst, src);
      EXPECT_EQ(0, src->count);
      EXPECT_FALSE(list_head(src));
      ASSERT_EQ(want->count, dst->count) << a << " + " << b;
      EXPECT_TRUE(describe(want) == describe(dst)) << a << " + " << b;
      int64_t n = 0;
      for (ListItem it = list_head(dst); it; it = item_next(it))
        ++n;
      EXPECT_EQ(dst->count, n);
      if (dst->count > 0) {
        EXPECT_EQ(dst->count, item_number(list_tail(dst)));
      }
      list_free(dst);
      list_free(src);
      list_free(want);
    }
  }
}

TEST(ListSplice, TheSourceListCanBeFilledAgain) {
  List* dst = list_new();
  List* src = list_new();
  list_set_source(dst, kSource);
  list_set_source(src, kSource);
  fill(src, 4, 1);
  list_splice(dst, src);
  fill(src, 2, 2);
  list_splice(dst, src);
  EXPECT_EQ(6, dst->count);
  LineBuffer buf;
  EXPECT_EQ("own 2.1\n", item_text(list_tail(dst), buf));
  EXPECT_EQ("beta\n", item_text(list_item_at(dst, 5), buf));
  list_free(dst);
  list_free(src);
}

TEST(ListSplice, SeveralListsJoinedInOrder) {
  List* dst = list_new();
  List* want = list_new();
  list_set_source(dst, kSource);
  list_set_source(want, kSource);
  fill(dst, 10, 0);
  fill(want, 10, 0);
  std::vector<List*> srcs;
  const int sizes[] = {70000, 0, 3, 131072};
  for (int i = 0; i < 4; ++i) {
    List* src = list_new();
    list_set_source(src, kSource);
    fill(src, sizes[i], i + 1);
    fill(want, sizes[i], i + 1);
    srcs.push_back(src);
  }
  for (List* src : srcs)
    list_splice(dst, src);
  ASSERT_EQ(want->count, dst->count);
  EXPECT_TRUE(describe(want) == describe(dst));
  EXPECT_TRUE(drain(want) == drain(dst)) << "the integers and owned texts follow their items";
  for (List* src : srcs) {
    EXPECT_EQ(0, src->count);
    list_free(src);
  }
  list_free(dst);
  list_free(want);
}

// A joined list keeps working as one: texts set, items added at both ends, heads taken off
// across the places where the joined lists meet, as on a list built in one piece.
TEST(ListSplice, AJoinedListChangesLikeOneBuiltWhole) {
  const int sizes[] = {65537, 7, 65536};
  List* dst = list_new();
  List* want = list_new();
  list_set_source(dst, kSource);
  list_set_source(want, kSource);
  for (int i = 0; i < 3; ++i) {
    List* src = list_new();
    list_set_source(src, kSource);
    fill(src, sizes[i], i + 1);
    fill(want, sizes[i], i + 1);
    list_splice(dst, src);
    list_free(src);
  }
  ASSERT_EQ(want->count, dst->count);
  for (List* l : {dst, want}) {
    item_set_text(list_item_at(l, 65536), "set in the first\n");
    item_set_text(list_item_at(l, 65540), "set in the second\n");
    item_set_text(list_item_at(l, 65545), "set in the third\n");
    list_append(arg_new_str("appended\n"), 1, l);
    list_insert(arg_new_str("inserted\n"), 0, l);
  }
  EXPECT_EQ(want->count, item_number(list_tail(dst)));
  EXPECT_TRUE(describe(want) == describe(dst));
  LineBuffer buf;
  EXPECT_EQ("set in the second\n", item_text(list_item_at(dst, 65541), buf));
  EXPECT_EQ(65541, item_number(item_next(list_item_at(dst, 65540))));
  EXPECT_EQ(65539, item_number(item_prev(list_item_at(dst, 65540))));
  EXPECT_TRUE(drain(want) == drain(dst));
  list_append(arg_new_str("again\n"), 0, dst);
  EXPECT_EQ("again\n", item_text(list_head(dst), buf));
  list_free(dst);
  list_free(want);
}

// The last items dropped from a list joined from several, across the joins, then more
// appended: the list reads as one built with only what is left and what came after.
TEST(ListSplice, TheTailDroppedAcrossJoinsThenFilledAgain) {
  for (int drop : {0, 1, 700, 1300, 2000, 2500}) {
    List* joined = list_new();
    List* whole = list_new();
    list_set_source(joined, kSource);
    list_set_source(whole, kSource);
    for (int part = 0; part < 3; ++part) {
      List* p = list_new();
      list_set_source(p, kSource);
      fill(p, 800, part);
      list_splice(joined, p);
      list_free(p);
    }
    list_drop_tail(joined, drop);
    const int kept = std::max(0, 2400 - drop);
    for (int part = 0; part < 3; ++part) {
      List* p = list_new();
      list_set_source(p, kSource);
      fill(p, 800, part);
      for (int k = 0; k < 800 && whole->count < kept; ++k)
        list_append(list_remove_head(p), k % 2, whole);
      list_free(p);
    }
    EXPECT_EQ(joined->count, kept) << drop;
    fill(joined, 500, 9);
    List* more = list_new();
    list_set_source(more, kSource);
    fill(more, 500, 9);
    const std::vector<std::string> tail = describe(more);
    list_free(more);
    std::vector<std::string> want = describe(whole);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(describe(joined), want) << drop;
    list_free(joined);
    list_free(whole);
  }
}

}  // namespace
