// List: eight-byte records in chunks, addressed by ids that do not move when the head goes.
#include "containers/list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <new>

#include "core/fatal.h"

namespace {
constexpr int kChunkBits = 16;
constexpr int64_t kChunkSize = int64_t{1} << kChunkBits;
// A record: the value (a source offset, an arena place or a table index), the text's length, for
// an arena text the room it has there, and the kind.
constexpr uint64_t kValueMask = (uint64_t{1} << 40) - 1;
constexpr int kLengthShift = 40;
constexpr int kRoomShift = 48;
constexpr uint64_t kByteMask = 0xFF;
constexpr uint64_t kOwned = uint64_t{1} << 56;
constexpr uint64_t kAddLf = uint64_t{1} << 57;
constexpr uint64_t kFlag = uint64_t{1} << 58;
constexpr uint64_t kNumber = uint64_t{1} << 59;
constexpr uint64_t kLong = uint64_t{1} << 60;  // with kOwned: a text of long_texts
// An arena place: the block's number, then the offset in it.
constexpr int kBlockBits = 20;
constexpr size_t kBlockSize = size_t{1} << kBlockBits;
constexpr size_t kMaxArenaText = kByteMask;

uint64_t& record(List* list, int64_t id) {
  int64_t pos = id - list->base_id;
  return list->chunks[pos >> kChunkBits][pos & (kChunkSize - 1)];
}

void new_chunk(List* list, bool front) {
  uint64_t* mem = new (std::nothrow) uint64_t[kChunkSize];
  if (!mem) fatal_error("Cannot make a new list item");
  std::unique_ptr<uint64_t[]> chunk(mem);
  if (front) {
    list->chunks.insert(list->chunks.begin(), std::move(chunk));
    list->base_id -= kChunkSize;
  } else {
    list->chunks.push_back(std::move(chunk));
  }
}

// Makes room and gives the id of a new slot at the end or the front.
int64_t new_slot(List* list, bool front) {
  if (front) {
    if (list->count == 0 && list->chunks.empty()) new_chunk(list, false);
    if (list->first_id == list->base_id) new_chunk(list, true);
    --list->first_id;
    ++list->count;
    return list->first_id;
  }
  int64_t id = list->first_id + list->count;
  if (id - list->base_id >= static_cast<int64_t>(list->chunks.size()) * kChunkSize)
    new_chunk(list, false);
  ++list->count;
  return id;
}

bool is_arena_text(uint64_t r) { return (r & (kOwned | kLong)) == kOwned; }

std::string_view arena_text(const List* list, uint64_t r) {
  const uint64_t place = r & kValueMask;
  return std::string_view(list->arena[place >> kBlockBits].get() + (place & (kBlockSize - 1)),
                          (r >> kLengthShift) & kByteMask);
}

// Stores an owned text and gives its record (without the mark flag).
uint64_t own_text(List* list, std::string text) {
  if (text.size() > kMaxArenaText) {
    list->long_texts.push_back(std::move(text));
    return kOwned | kLong | (list->long_texts.size() - 1);
  }
  if (list->arena.empty() || kBlockSize - list->arena_used < text.size()) {
    char* mem = new (std::nothrow) char[kBlockSize];
    if (!mem) fatal_error("Out of String Space");
    list->arena.emplace_back(mem);
    list->arena_used = 0;
  }
  const uint64_t place = (static_cast<uint64_t>(list->arena.size() - 1) << kBlockBits) | list->arena_used;
  std::memcpy(list->arena.back().get() + list->arena_used, text.data(), text.size());
  list->arena_used += text.size();
  const uint64_t n = text.size();
  return kOwned | place | (n << kLengthShift) | (n << kRoomShift);
}

uint64_t record_of(List* list, Argument* arg, int flag) {
  uint64_t r = flag ? kFlag : 0;
  if (arg->tag == kTagString) {
    r |= own_text(list, std::move(arg->text));
  } else {
    list->numbers.push_back(arg->number);
    r |= kNumber | (list->numbers.size() - 1);
  }
  arg_free(arg);
  return r;
}
// Back to an empty list with nothing allocated (the source stays).
void list_free_items(List* list) {
  list->chunks.clear();
  list->arena.clear();
  list->arena_used = 0;
  list->long_texts.clear();
  list->numbers.clear();
  list->count = 0;
  list->base_id = list->first_id = 0;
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
  uint64_t r = record_of(list, arg, flag);
  int64_t id = new_slot(list, true);
  record(list, id) = r;
  return 1;
}

int list_append(Argument* arg, int flag, List* list) {
  uint64_t r = record_of(list, arg, flag);
  int64_t id = new_slot(list, false);
  record(list, id) = r;
  return 1;
}

int list_append_view(List* list, int64_t offset, int length, bool add_lf, int flag) {
  uint64_t r = (static_cast<uint64_t>(offset) & kValueMask) |
               (static_cast<uint64_t>(length & 0xFF) << kLengthShift);
  if (add_lf) r |= kAddLf;
  if (flag) r |= kFlag;
  int64_t id = new_slot(list, false);
  record(list, id) = r;
  return 1;
}

ListSplice list_splice_begin(List* dst, std::vector<List*> srcs) {
  ListSplice plan;
  plan.dst = dst;
  if (dst->count == 0 && !srcs.empty()) {
    // Nothing to keep in dst: the first list's records are taken over as they are.
    const char* source = dst->source ? dst->source : srcs.front()->source;
    std::swap(*dst, *srcs.front());
    dst->source = source;
    list_free_items(srcs.front());
    srcs.erase(srcs.begin());
  }
  uint64_t blocks = dst->arena.size(), longs = dst->long_texts.size(), numbers = dst->numbers.size();
  int64_t next = dst->first_id + dst->count;
  for (List* src : srcs) {
    plan.srcs.push_back(src);
    plan.first.push_back(next);
    plan.owned_base.push_back(blocks << kBlockBits);
    plan.long_base.push_back(longs);
    plan.numbers_base.push_back(numbers);
    next += src->count;
    blocks += src->arena.size();
    longs += src->long_texts.size();
    numbers += src->numbers.size();
  }
  // Room for every item and text now; the records' pages are touched only when they are copied.
  while (next - dst->base_id > static_cast<int64_t>(dst->chunks.size()) * kChunkSize) new_chunk(dst, false);
  dst->count = next - dst->first_id;
  // The blocks taken over follow dst's own, so dst's last block is no longer the one to fill.
  if (blocks > dst->arena.size()) dst->arena_used = kBlockSize;
  dst->arena.resize(blocks);
  dst->long_texts.resize(longs);
  dst->numbers.resize(numbers);
  return plan;
}

void list_splice_part(const ListSplice& plan, size_t i) {
  List* dst = plan.dst;
  List* src = plan.srcs[i];
  const uint64_t owned_base = plan.owned_base[i], long_base = plan.long_base[i];
  const uint64_t numbers_base = plan.numbers_base[i];
  int64_t id = src->first_id, to_id = plan.first[i];
  const int64_t end = src->first_id + src->count;
  while (id < end) {
    // One stretch that lies in one chunk of src and in one chunk of dst.
    const int64_t pos = id - src->base_id, dpos = to_id - dst->base_id;
    const uint64_t* from = src->chunks[pos >> kChunkBits].get() + (pos & (kChunkSize - 1));
    uint64_t* to = dst->chunks[dpos >> kChunkBits].get() + (dpos & (kChunkSize - 1));
    const int64_t n = std::min({end - id, kChunkSize - (pos & (kChunkSize - 1)), kChunkSize - (dpos & (kChunkSize - 1))});
    for (int64_t k = 0; k < n; ++k) {
      const uint64_t r = from[k];
      const uint64_t base = (r & kNumber) ? numbers_base : !(r & kOwned) ? 0 : (r & kLong) ? long_base : owned_base;
      to[k] = r + base;
    }
    id += n;
    to_id += n;
    // A chunk of src that is done goes at once: the two copies are never held whole.
    if (((id - src->base_id) & (kChunkSize - 1)) == 0) src->chunks[((id - src->base_id) >> kChunkBits) - 1].reset();
  }
  // Each part writes only its own places in the (already sized) tables.
  for (size_t k = 0; k < src->arena.size(); ++k) dst->arena[(owned_base >> kBlockBits) + k] = std::move(src->arena[k]);
  for (size_t k = 0; k < src->long_texts.size(); ++k) dst->long_texts[long_base + k] = std::move(src->long_texts[k]);
  std::copy(src->numbers.begin(), src->numbers.end(), dst->numbers.begin() + static_cast<std::ptrdiff_t>(numbers_base));
}

void list_abandon(List* list) {
  static auto* left = new std::vector<std::unique_ptr<List>>();
  auto kept = std::make_unique<List>();
  std::swap(*kept, *list);
  list->source = kept->source;
  left->push_back(std::move(kept));
}

void list_splice_end(ListSplice& plan) {
  for (List* src : plan.srcs) list_free_items(src);
  plan.srcs.clear();
}

void list_splice(List* dst, List* src) {
  ListSplice plan = list_splice_begin(dst, {src});
  for (size_t i = 0; i < plan.srcs.size(); ++i) list_splice_part(plan, i);
  list_splice_end(plan);
}

Argument* list_remove_head(List* list) {
  ListItem head = list_head(list);
  uint64_t r = record(list, head.id);
  Argument* arg;
  if (r & kNumber) {
    arg = arg_new_int(list->numbers[r & kValueMask]);
  } else if (r & kLong) {
    arg = arg_new(kTagString, 0, {});
    arg->text = std::move(list->long_texts[r & kValueMask]);
    list->long_texts[r & kValueMask] = std::string();
  } else if (r & kOwned) {
    arg = arg_new_str(arena_text(list, r));
  } else {
    LineBuffer buf;
    arg = arg_new_str(item_text(head, buf));
  }
  ++list->first_id;
  --list->count;
  if (list->first_id - list->base_id >= kChunkSize) {
    list->chunks.erase(list->chunks.begin());
    list->base_id += kChunkSize;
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
    std::string_view s = (r & kLong) ? std::string_view(item.list->long_texts[r & kValueMask]) : arena_text(item.list, r);
    has_lf = !s.empty() && s.back() == '\n';
    return has_lf ? s.substr(0, s.size() - 1) : s;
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
  if (r & kLong) return item.list->long_texts[r & kValueMask];
  if (r & kOwned) return arena_text(item.list, r);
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
  uint64_t& r = record(item.list, item.id);
  if ((r & kOwned) && (r & kLong) && text.size() > kMaxArenaText) {
    item.list->long_texts[r & kValueMask] = std::move(text);
    return;
  }
  // A text that fits the room of the old one takes its place (marking and unmarking a line
  // again and again does not use up the arena).
  if (is_arena_text(r) && text.size() <= ((r >> kRoomShift) & kByteMask)) {
    const uint64_t place = r & kValueMask;
    std::memcpy(item.list->arena[place >> kBlockBits].get() + (place & (kBlockSize - 1)), text.data(), text.size());
    r = (r & ~(kByteMask << kLengthShift)) | (static_cast<uint64_t>(text.size()) << kLengthShift);
    return;
  }
  if (r & kLong) item.list->long_texts[r & kValueMask] = std::string();
  const uint64_t flag = r & kFlag;
  r = flag | own_text(item.list, std::move(text));
}
