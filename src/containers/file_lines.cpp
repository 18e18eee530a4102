// The file line table: for every block of kBlock items, how many file lines start before it; a
// look-up counts the starts within one block. Built from the front, further as it is asked for
// and as the list grows.
#include "containers/file_lines.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "containers/list.h"

struct FileLineIndex {
  static constexpr int64_t kBlock = 4096;
  std::vector<int64_t> starts_before;  // [b]: the file lines that start in items before block b
  int64_t covered = 0;                 // items counted so far (whole blocks, then a partial one)
  int64_t starts = 0;                  // file lines that start in those items
};

namespace {
constexpr int64_t kBlock = FileLineIndex::kBlock;

FileLineIndex& index_of(List* list) {
  if (!list->file_lines) list->file_lines = std::make_shared<FileLineIndex>();
  return *list->file_lines;
}

// File lines that start among items [from, to] (1-based, within the list).
int64_t starts_in(List* list, int64_t from, int64_t to) {
  int64_t found = 0;
  for (int64_t n = from; n <= to;) {
    const uint64_t* recs = nullptr;
    const int64_t k = std::min(list_records_at(list, n, &recs), to - n + 1);
    if (k <= 0) break;
    int64_t c = 0;
    for (int64_t i = 0; i < k; ++i)
      c += static_cast<int64_t>(!record_continues(recs[i]));
    found += c;
    n += k;
  }
  return found;
}

// Counts further, up to item `upto` at most (and at most `budget` items).
void extend(List* list, FileLineIndex& ix, int64_t upto, int64_t budget) {
  upto = std::min(upto, list->count);
  while (ix.covered < upto && budget > 0) {
    if (ix.covered % kBlock == 0) ix.starts_before.push_back(ix.starts);
    const int64_t block_end = (ix.covered / kBlock + 1) * kBlock;
    const int64_t to = std::min({block_end, upto, ix.covered + std::min(budget, upto)});
    ix.starts += starts_in(list, ix.covered + 1, to);
    budget -= to - ix.covered;
    ix.covered = to;
  }
}

constexpr int64_t kAll = INT64_MAX;
}  // namespace

int64_t file_line_of(List* list, int64_t n) {
  if (n < 1 || n > list->count) return 0;
  FileLineIndex& ix = index_of(list);
  extend(list, ix, n, kAll);
  const int64_t block = (n - 1) / kBlock;
  return ix.starts_before[static_cast<size_t>(block)] + starts_in(list, block * kBlock + 1, n);
}

int64_t item_of_file_line(List* list, int64_t k) {
  if (k < 1) return 0;
  FileLineIndex& ix = index_of(list);
  // Far enough that file line k has started, or to the end.
  while (ix.starts < k && ix.covered < list->count)
    extend(list, ix, list->count, kBlock * 64);
  if (ix.starts < k) return 0;
  // The last block whose starts before it are fewer than k holds line k's start.
  auto it = std::lower_bound(ix.starts_before.begin(), ix.starts_before.end(), k);
  const int64_t block = static_cast<int64_t>(it - ix.starts_before.begin()) - 1;
  int64_t seen = ix.starts_before[static_cast<size_t>(block)];
  for (int64_t n = block * kBlock + 1; n <= list->count;) {
    const uint64_t* recs = nullptr;
    const int64_t got = list_records_at(list, n, &recs);
    if (got <= 0) break;
    for (int64_t i = 0; i < got; ++i)
      if (!record_continues(recs[i]) && ++seen == k) return n + i;
    n += got;
  }
  return 0;
}

int64_t file_line_count(List* list) {
  FileLineIndex& ix = index_of(list);
  extend(list, ix, list->count, kAll);
  return ix.starts;
}

bool file_lines_build(List* list, int64_t items) {
  FileLineIndex& ix = index_of(list);
  extend(list, ix, list->count, items);
  return ix.covered >= list->count;
}
