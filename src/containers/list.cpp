// List: eight-byte records in chunks, addressed by ids that do not move when the head goes.
// A joined list keeps the chunks of the lists it was joined from, one segment each.
#include "containers/list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <new>

#include "app/fatal.h"

namespace {
constexpr int kChunkBits = 16;
constexpr int64_t kChunkSize = int64_t{1} << kChunkBits;
using namespace list_bits;

// The segment that holds id: the last one that begins at or before it.
ListSegment& segment_of(List* list, int64_t id) {
  std::vector<ListSegment>& segs = list->segments;
  if (segs.size() == 1) return segs[0];
  auto it = std::upper_bound(segs.begin() + 1, segs.end(), id,
                             [](int64_t v, const ListSegment& s) { return v < s.begin; });
  return *(it - 1);
}

uint64_t& record_in(ListSegment& seg, int64_t id) {
  int64_t pos = id - seg.base_id;
  return seg.chunks[pos >> kChunkBits][pos & (kChunkSize - 1)];
}

uint64_t& record(List* list, int64_t id) { return record_in(segment_of(list, id), id); }

void new_chunk(ListSegment& seg, bool front) {
  uint64_t* mem = new (std::nothrow) uint64_t[kChunkSize];
  if (!mem) fatal_error("Cannot make a new list item");
  std::unique_ptr<uint64_t[]> chunk(mem);
  if (front) {
    seg.chunks.insert(seg.chunks.begin(), std::move(chunk));
    seg.base_id -= kChunkSize;
  } else {
    seg.chunks.push_back(std::move(chunk));
  }
}

// Makes room and gives the id of a new slot at the end or the front.
int64_t new_slot(List* list, bool front) {
  if (front) {
    ListSegment& seg = list->segments.front();
    if (list->count == 0 && seg.chunks.empty()) new_chunk(seg, false);
    if (list->first_id == seg.base_id) new_chunk(seg, true);
    --list->first_id;
    seg.begin = list->first_id;
    ++list->count;
    return list->first_id;
  }
  ListSegment& seg = list->segments.back();
  int64_t id = list->first_id + list->count;
  if (id - seg.base_id >= static_cast<int64_t>(seg.chunks.size()) * kChunkSize) new_chunk(seg, false);
  ++list->count;
  return id;
}

// The record of a new item carrying arg (taken over and freed); it goes at id.
uint64_t record_of(List* list, int64_t id, Argument* arg, int flag) {
  const ListSegment& seg = segment_of(list, id);
  uint64_t r = flag ? kFlag : 0;
  if (arg->tag == kTagString) {
    list->owned.push_back(std::move(arg->text));
    r |= kOwned | (list->owned.size() - 1 - seg.owned_base);
  } else {
    list->numbers.push_back(arg->number);
    r |= kNumber | (list->numbers.size() - 1 - seg.numbers_base);
  }
  arg_free(arg);
  return r;
}

std::string& owned_text(List* list, int64_t id, uint64_t r) {
  return list->owned[(r & kValueMask) + segment_of(list, id).owned_base];
}

// Back to an empty list with nothing allocated (the source stays).
void list_free_items(List* list) {
  list->segments.clear();
  list->segments.emplace_back();
  list->owned.clear();
  list->numbers.clear();
  list->count = 0;
  list->first_id = 0;
}
}  // namespace

List* list_new() {
  List* list = new (std::nothrow) List();
  if (!list) fatal_error("Cannot create a list");
  return list;
}

void list_free(List* list) { delete list; }

void list_set_source(List* list, const char* base) { list->source = base; }

int list_insert(Argument* arg, int flag, List* list) {
  int64_t id = new_slot(list, true);
  record(list, id) = record_of(list, id, arg, flag);
  return 1;
}

int list_append(Argument* arg, int flag, List* list) {
  int64_t id = new_slot(list, false);
  record(list, id) = record_of(list, id, arg, flag);
  return 1;
}

int list_append_view(List* list, int64_t offset, int length, bool add_lf, int flag) {
  uint64_t r = list_view_record(offset, length, add_lf);
  if (flag) r |= kFlag;
  int64_t id = new_slot(list, false);
  record(list, id) = r;
  return 1;
}

int64_t list_records_at(List* list, int64_t n, const uint64_t** records) {
  if (n < 1 || n > list->count) return 0;
  const int64_t id = list->first_id + n - 1;
  ListSegment& seg = segment_of(list, id);
  const int64_t pos = id - seg.base_id;
  *records = seg.chunks[pos >> kChunkBits].get() + (pos & (kChunkSize - 1));
  // To the chunk's end, the segment's end or the list's end, whichever comes first.
  int64_t end = id - (pos & (kChunkSize - 1)) + kChunkSize;
  const size_t s = static_cast<size_t>(&seg - list->segments.data());
  if (s + 1 < list->segments.size()) end = std::min(end, list->segments[s + 1].begin);
  end = std::min(end, list->first_id + list->count);
  return end - id;
}

void list_append_views(List* list, const uint64_t* records, size_t n) {
  while (n > 0) {
    // As many as fit in the last chunk (a slot made the usual way opens the next one).
    ListSegment& seg = list->segments.back();
    const int64_t id = list->first_id + list->count;
    const int64_t pos = id - seg.base_id;
    if (pos >= static_cast<int64_t>(seg.chunks.size()) * kChunkSize) {
      record(list, new_slot(list, false)) = *records++;
      --n;
      continue;
    }
    const size_t k = std::min(n, static_cast<size_t>(kChunkSize - (pos & (kChunkSize - 1))));
    std::memcpy(seg.chunks[static_cast<size_t>(pos >> kChunkBits)].get() + (pos & (kChunkSize - 1)), records, k * sizeof *records);
    list->count += static_cast<int64_t>(k);
    records += k;
    n -= k;
  }
}

void list_splice(List* dst, List* src) {
  if (src->count == 0) {
    list_free_items(src);
    return;
  }
  if (dst->count == 0) {
    // Nothing to keep in dst: it becomes src as it is.
    const char* source = dst->source ? dst->source : src->source;
    std::swap(*dst, *src);
    dst->source = source;
    list_free_items(src);
    return;
  }
  // src's ids move to follow dst's, and its table places to follow dst's tables.
  const int64_t shift = dst->first_id + dst->count - src->first_id;
  const uint64_t owned = dst->owned.size(), numbers = dst->numbers.size();
  src->segments.front().begin = src->first_id;
  for (ListSegment& seg : src->segments) {
    seg.base_id += shift;
    seg.begin += shift;
    seg.owned_base += owned;
    seg.numbers_base += numbers;
    dst->segments.push_back(std::move(seg));
  }
  for (std::string& text : src->owned) dst->owned.push_back(std::move(text));
  dst->numbers.insert(dst->numbers.end(), src->numbers.begin(), src->numbers.end());
  dst->count += src->count;
  list_free_items(src);
}

Argument* list_remove_head(List* list) {
  ListItem head = list_head(list);
  uint64_t r = record(list, head.id);
  Argument* arg;
  if (r & kNumber) {
    arg = arg_new_int(list->numbers[(r & kValueMask) + segment_of(list, head.id).numbers_base]);
  } else if (r & kOwned) {
    std::string& text = owned_text(list, head.id, r);
    arg = arg_new(kTagString, 0, {});
    arg->text = std::move(text);
    text = std::string();
  } else {
    LineBuffer buf;
    arg = arg_new_str(item_text(head, buf));
  }
  ++list->first_id;
  --list->count;
  std::vector<ListSegment>& segs = list->segments;
  if (segs.size() > 1 && list->first_id >= segs[1].begin) {
    segs.erase(segs.begin());
  } else {
    ListSegment& seg = segs.front();
    seg.begin = list->first_id;
    if (list->first_id - seg.base_id >= kChunkSize) {
      seg.chunks.erase(seg.chunks.begin());
      seg.base_id += kChunkSize;
    }
  }
  if (list->count == 0) list_free_items(list);
  return arg;
}

ListItem list_head(List* list) {
  if (list->count == 0) return ListItem{};
  return ListItem{list, list->first_id};
}

ListItem list_tail(List* list) {
  if (list->count == 0) return ListItem{};
  return ListItem{list, list->first_id + list->count - 1};
}

ListItem list_item_at(List* list, int64_t n) {
  if (n < 1 || n > list->count) return ListItem{};
  return ListItem{list, list->first_id + n - 1};
}

ListItem item_next(ListItem item) {
  if (!item || item.id + 1 >= item.list->first_id + item.list->count) return ListItem{};
  return ListItem{item.list, item.id + 1};
}

ListItem item_prev(ListItem item) {
  if (!item || item.id <= item.list->first_id) return ListItem{};
  return ListItem{item.list, item.id - 1};
}

int64_t item_number(ListItem item) { return item.id - item.list->first_id + 1; }

std::string_view item_text_raw(ListItem item, bool& has_lf) {
  uint64_t r = record(item.list, item.id);
  if (r & kNumber) {
    has_lf = false;
    return {};
  }
  if (r & kOwned) {
    const std::string& s = owned_text(item.list, item.id, r);
    has_lf = !s.empty() && s.back() == '\n';
    return has_lf ? std::string_view(s).substr(0, s.size() - 1) : std::string_view(s);
  }
  std::string_view v(item.list->source + (r & kValueMask), (r >> kLengthShift) & 0xFF);
  if (r & kAddLf) {
    has_lf = true;
    return v;
  }
  has_lf = !v.empty() && v.back() == '\n';
  return has_lf ? v.substr(0, v.size() - 1) : v;
}

std::string_view item_text(ListItem item, LineBuffer& buf) {
  uint64_t r = record(item.list, item.id);
  if (r & kNumber) return {};
  if (r & kOwned) return owned_text(item.list, item.id, r);
  std::string_view v(item.list->source + (r & kValueMask), (r >> kLengthShift) & 0xFF);
  if (!(r & kAddLf)) return v;
  std::memcpy(buf.bytes, v.data(), v.size());
  buf.bytes[v.size()] = '\n';
  return std::string_view(buf.bytes, v.size() + 1);
}

bool item_is_view(ListItem item) { return !(record(item.list, item.id) & (kOwned | kNumber)); }

int64_t item_view_offset(ListItem item) {
  return static_cast<int64_t>(record(item.list, item.id) & kValueMask);
}

int item_flag(ListItem item) { return (record(item.list, item.id) & kFlag) ? 1 : 0; }

void item_set_flag(ListItem item, int flag) {
  uint64_t& r = record(item.list, item.id);
  r = flag ? (r | kFlag) : (r & ~kFlag);
}

void item_set_text(ListItem item, std::string text) {
  ListSegment& seg = segment_of(item.list, item.id);
  uint64_t& r = record_in(seg, item.id);
  if (r & kOwned) {
    item.list->owned[(r & kValueMask) + seg.owned_base] = std::move(text);
    return;
  }
  item.list->owned.push_back(std::move(text));
  r = (r & kFlag) | kOwned | (item.list->owned.size() - 1 - seg.owned_base);
}
