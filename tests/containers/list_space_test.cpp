// Record spaces: a long list (expected or grown) takes the room for its records in large
// steps; every record stays where its item is through growth, joins, inserts and removals.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "containers/list.h"

namespace {

constexpr int64_t kChunk = int64_t{1} << 16;  // records per chunk

// The view record's offset stands for the item: item k of a list holds offset base + k.
void append_views(List* list, int64_t base, int64_t n, bool batched) {
  std::vector<uint64_t> recs;
  for (int64_t k = 0; k < n; ++k) {
    if (!batched) {
      list_append_view(list, base + k, 1, false, 0);
      continue;
    }
    recs.push_back(list_view_record(base + k, 1, false));
    if (recs.size() == 777) {
      list_append_views(list, recs.data(), recs.size());
      recs.clear();
    }
  }
  list_append_views(list, recs.data(), recs.size());
}

void expect_offsets(List* list, const std::deque<int64_t>& want) {
  ASSERT_EQ(static_cast<int64_t>(want.size()), list->count);
  int64_t n = 1;
  while (n <= list->count) {
    const uint64_t* recs = nullptr;
    const int64_t k = list_records_at(list, n, &recs);
    ASSERT_GT(k, 0);
    for (int64_t i = 0; i < k; ++i)
      ASSERT_EQ(want[static_cast<size_t>(n - 1 + i)], record_view_offset(recs[i])) << n + i;
    n += k;
  }
}

struct Case {
  int64_t expected;  // 0: no guess
  int64_t items;
  bool batched;
};

TEST(ListSpace, RecordsStayPutWhetherTheGuessIsRightShortOrLong) {
  static const Case cases[] = {
      {0, 5 * kChunk + 3, false},           // grows from the heap into spaces
      {6 * kChunk, 6 * kChunk, true},       // the guess exactly
      {3 * kChunk, 11 * kChunk + 9, true},  // the guess short: further spaces
      {40 * kChunk, kChunk / 2, false},     // the guess long
  };
  for (const Case& c : cases) {
    List* list = list_new();
    list_expect(list, c.expected);
    append_views(list, 0, c.items, c.batched);
    std::deque<int64_t> want;
    for (int64_t k = 0; k < c.items; ++k)
      want.push_back(k);
    if (c.items > kChunk) {
      EXPECT_FALSE(list->spaces.empty());
    }
    expect_offsets(list, want);
    list_free(list);
  }
}

TEST(ListSpace, JoinedListsKeepTheirSpacesAndTheJoinGoesOnGrowing) {
  // Every item a distinct byte of the source (taking an item off reads its text).
  static const std::vector<char> source(size_t{1} << 20, 'x');
  std::deque<int64_t> want;
  List* dst = list_new();
  list_set_source(dst, source.data());
  int64_t next = 0;
  list_expect(dst, 2 * kChunk);
  append_views(dst, next, 2 * kChunk + 5, true);
  for (int64_t k = 0; k < 2 * kChunk + 5; ++k)
    want.push_back(next++);
  for (int p = 1; p <= 3; ++p) {
    List* part = list_new();
    list_set_source(part, source.data());
    list_expect(part, 3 * kChunk);
    const int64_t n = p * kChunk + 17;
    append_views(part, next, n, true);
    for (int64_t k = 0; k < n; ++k)
      want.push_back(next++);
    list_splice(dst, part);
    EXPECT_EQ(0, part->count);
    list_free(part);  // the chunks now in dst stay valid
  }
  // Growing after the joins, at both ends, and taking items off the front.
  append_views(dst, next, 2 * kChunk, false);
  for (int64_t k = 0; k < 2 * kChunk; ++k)
    want.push_back(next++);
  for (int k = 0; k < 3; ++k) {
    list_insert(arg_new_str("front\n"), 0, dst);
    want.push_front(-1);
  }
  for (int k = 0; k < 1000; ++k) {
    Argument* a = list_remove_head(dst);
    arg_free(a);
    want.pop_front();
  }
  ASSERT_LT(next, static_cast<int64_t>(source.size()));
  expect_offsets(dst, want);
  list_free(dst);
}

TEST(ListSpace, AnEmptiedListStartsAfresh) {
  static const std::vector<char> source(size_t{1} << 20, 'x');
  List* list = list_new();
  list_set_source(list, source.data());
  list_expect(list, 4 * kChunk);
  append_views(list, 0, 3 * kChunk, true);
  while (list->count > 0)
    arg_free(list_remove_head(list));
  EXPECT_TRUE(list->spaces.empty());
  append_views(list, 5, 2 * kChunk, false);
  std::deque<int64_t> want;
  for (int64_t k = 0; k < 2 * kChunk; ++k)
    want.push_back(5 + k);
  expect_offsets(list, want);
  list_free(list);
}

// Lists made on several threads at once from one pool (records and owned texts), then joined
// in order into a list that keeps the pool's room: every line as it was made, the parts freed
// first; a pool too small for them all sends the rest to room of the lists' own.
TEST(ListSpace, ListsDrawnFromOnePoolOnThreads) {
  static const std::vector<char> source(size_t{1} << 22, 'x');
  for (int64_t pool_records : {int64_t{40} * kChunk, int64_t{3} * kChunk}) {
    std::unique_ptr<RecordPool> pool = record_pool_new(pool_records, size_t{3} << 20);
    constexpr int kParts = 6;
    std::vector<List*> parts(kParts);
    std::vector<std::thread> threads;
    for (int p = 0; p < kParts; ++p) {
      threads.emplace_back([&, p] {
        List* part = list_new();
        list_set_source(part, source.data());
        list_draw_from(part, pool.get());
        const int64_t n = (p + 1) * kChunk / 2 + 3;
        for (int64_t k = 0; k < n; ++k) {
          if (k % 1000 == 7)
            list_append(arg_new_str("owned " + std::to_string(p) + " " + std::to_string(k) + "\n"), 0,
                        part);
          else
            list_append_view(part, p * (int64_t{1} << 19) + k, 1, false, 0);
        }
        parts[static_cast<size_t>(p)] = part;
      });
    }
    for (std::thread& t : threads)
      t.join();
    List* all = list_new();
    list_set_source(all, source.data());
    for (List* part : parts) {
      list_splice(all, part);
      list_free(part);
    }
    list_keep_pool(all, pool.get());
    pool.reset();
    ListItem it = list_head(all);
    LineBuffer buf;
    for (int p = 0; p < kParts; ++p) {
      const int64_t n = (p + 1) * kChunk / 2 + 3;
      for (int64_t k = 0; k < n; ++k, it = item_next(it)) {
        ASSERT_TRUE(it);
        if (k % 1000 == 7) {
          ASSERT_EQ("owned " + std::to_string(p) + " " + std::to_string(k) + "\n",
                    std::string(item_text(it, buf)));
        } else {
          const uint64_t* rec = nullptr;
          ASSERT_GT(list_records_at(all, it.id - all->first_id + 1, &rec), 0);
          ASSERT_EQ(p * (int64_t{1} << 19) + k, record_view_offset(*rec)) << p << " " << k;
        }
      }
    }
    EXPECT_FALSE(it);
    // The kept list grows on as any other.
    append_views(all, 9, kChunk, true);
    EXPECT_EQ(9, record_view_offset(*[&] {
      const uint64_t* rec = nullptr;
      list_records_at(all, all->count - kChunk + 1, &rec);
      return rec;
    }()));
    list_free(all);
  }
}

}  // namespace
