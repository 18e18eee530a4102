// List: eight-byte records in chunks, addressed by ids that do not move when the head goes.
// A joined list keeps the chunks of the lists it was joined from, one segment each.
#include "containers/list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/fatal.h"
#include "platform/pages.h"
#include "text/underline.h"

namespace {
constexpr int kChunkBits = 16;
constexpr int64_t kChunkSize = int64_t{1} << kChunkBits;
// A record: the value (a source offset, an arena place or a table index), the text's length, for
// an arena text the room it has there, and the kind.
using namespace list_bits;
constexpr int kRoomShift = 48;
constexpr uint64_t kByteMask = 0xFF;
constexpr uint64_t kLong = uint64_t{1} << 60;  // with kOwned: a text of long_texts
// With kOwned: the text was made from a view, whose source bytes (offset and length) are kept
// in front of the text, so that a cut of the file can still be placed among the lines.
constexpr uint64_t kOrigin = uint64_t{1} << 62;
constexpr size_t kOriginBytes = 6;  // the offset's 40 bits, then the length's 8
// An arena place: the block's number, then the offset in it.
constexpr int kBlockBits = 20;
constexpr size_t kBlockSize = size_t{1} << kBlockBits;
constexpr size_t kFirstBlockSize = size_t{64} << 10;
constexpr size_t kMaxArenaText = kByteMask;
// With kRun: the run's characters are read as UTF-8 (in the bits an arena text keeps its room in).
constexpr uint64_t kRunUtf8 = uint64_t{1} << kRoomShift;
// The furthest a run's first character and end are kept: a view has at most 255 characters
// before its line feed, which is never underlined.
constexpr int64_t kMaxRunChar = 255;

// The segment that holds id: the last one that begins at or before it.
// Scans look at the items one after another: the segment found last (on this thread) is tried
// first.
ListSegment& segment_of(List* list, int64_t id) {
  std::vector<ListSegment>& segs = list->segments;
  if (segs.size() == 1) return segs[0];
  thread_local const List* last_list = nullptr;
  thread_local size_t last = 0;
  if (last_list == list && last < segs.size() && (last == 0 || segs[last].begin <= id) &&
      (last + 1 == segs.size() || id < segs[last + 1].begin))
    return segs[last];
  auto it = std::upper_bound(segs.begin() + 1, segs.end(), id,
                             [](int64_t v, const ListSegment& g) { return v < g.begin; });
  last_list = list;
  last = static_cast<size_t>(it - 1 - segs.begin());
  return *(it - 1);
}

uint64_t& slot_in(ListSegment& seg, int64_t id) {
  int64_t pos = id - seg.base_id;
  return seg.chunks[pos >> kChunkBits][pos & (kChunkSize - 1)];
}

// The run slot beside id's record, made (with its chunk's runs) when make is set; nullptr when
// there is none.
uint16_t* run_slot(ListSegment& seg, int64_t id, bool make) {
  const int64_t pos = id - seg.base_id;
  const size_t k = static_cast<size_t>(pos >> kChunkBits);
  if (k >= seg.runs.size()) {
    if (!make) return nullptr;
    seg.runs.resize(seg.chunks.size());
  }
  if (!seg.runs[k]) {
    if (!make) return nullptr;
    uint16_t* mem = new (std::nothrow) uint16_t[kChunkSize];
    if (!mem) fatal_error("Out of String Space in MARK");
    seg.runs[k].reset(mem);
  }
  return seg.runs[k].get() + (pos & (kChunkSize - 1));
}

// The table place a record holds, from the segment's own to the list's (and back).
uint64_t table_base(const ListSegment& seg, uint64_t r) {
  if (r & kNumber) return seg.numbers_base;
  if (!(r & kOwned)) return 0;
  return (r & kLong) ? seg.long_base : seg.owned_base;
}

// The record of id, with its table place in the list's tables.
uint64_t record(List* list, int64_t id) {
  ListSegment& seg = segment_of(list, id);
  const uint64_t r = slot_in(seg, id);
  return r + table_base(seg, r);
}

void set_record(List* list, int64_t id, uint64_t r) {
  ListSegment& seg = segment_of(list, id);
  slot_in(seg, id) = r - table_base(seg, r);
}

constexpr size_t kChunkBytes = kChunkSize * sizeof(uint64_t);
// A list that grows past its first chunk takes spaces of at least this many chunks, and of as
// many as it already has, so that a long list takes few (the first holds what was expected).
constexpr int64_t kMinSpaceChunks = 4;

// Takes address space for chunks chunks; false when the system will not give it (the heap is
// used then).
bool add_space(List* list, int64_t chunks) {
  auto space = std::make_unique<RecordSpace>();
  void* b =
      space_zeroed(static_cast<size_t>(chunks) * kChunkBytes, &space->mapped, &space->mapped_size);
  if (!b) return false;
  space->base = static_cast<uint64_t*>(b);
  space->chunks = chunks;
  list->spaces.push_back(std::move(space));
  return true;
}

// A chunk from the list's last space; nullptr when it is full (or there is none). Its memory
// is put in place as it fills (put_room).
uint64_t* chunk_from_space(List* list) {
  if (list->spaces.empty()) return nullptr;
  RecordSpace& sp = *list->spaces.back();
  if (sp.used == sp.chunks) return nullptr;
  return sp.base + (sp.used++) * kChunkSize;
}

// A chunk from the list's pool; nullptr when it is full or there is none. Its memory is put in
// place as it fills.
uint64_t* chunk_from_pool(List* list) {
  RecordPool* pool = list->pool;
  if (!pool || !pool->space) return nullptr;
  RecordSpace& sp = *pool->space;
  const int64_t i = pool->next.fetch_add(1, std::memory_order_relaxed);
  if (i >= sp.chunks) return nullptr;
  return sp.base + i * kChunkSize;
}

// The memory of a chunk from a space or a pool is put in place in steps of this many records
// as the records written in batches reach it: one step for many pages, no fault each, and never
// far ahead of the records, so the last chunk of a list that ends soon holds little room that
// stays unused (a load ends one list a stretch).
constexpr int64_t kRoomStep = int64_t{8} << 10;  // 64 KiB of records

// Before records are written up to end in the list's last chunk: its memory there put in place.
// (Where no step was taken, as after a drop back into an earlier chunk, a write faults the pages
// in as usual: the steps change no byte, only when memory comes.)
inline void put_room(List* list, const uint64_t* end) {
  if (end <= list->room_put || end > list->room_end) return;
  const uint64_t* chunk = list->room_end - kChunkSize;
  const int64_t upto = std::min(kChunkSize, (end - chunk + kRoomStep - 1) / kRoomStep * kRoomStep);
  space_populate(const_cast<uint64_t*>(list->room_put),
                 static_cast<size_t>(chunk + upto - list->room_put) * sizeof(uint64_t));
  list->room_put = chunk + upto;
}

int64_t chunk_count(const List* list) {
  int64_t n = 0;
  for (const ListSegment& seg : list->segments)
    n += static_cast<int64_t>(seg.chunks.size());
  return n;
}

void new_chunk(List* list, ListSegment& seg, bool front) {
  uint64_t* mem = chunk_from_pool(list);
  if (!mem) mem = chunk_from_space(list);
  if (!mem) {
    // A list that is expected to be long, or grows past a chunk, takes a space.
    const int64_t have = chunk_count(list);
    const int64_t want = list->expected > 0 ? (list->expected + kChunkSize - 1) / kChunkSize : have;
    list->expected = 0;
    if ((want > 1 || have > 0) && add_space(list, std::max({want, have, kMinSpaceChunks})))
      mem = chunk_from_space(list);
  }
  RecordChunk chunk(mem, ChunkRelease{mem == nullptr});
  if (!front) {
    // A new last chunk: its room is put in place as records fill it (none for the heap's).
    list->room_put = mem;
    list->room_end = mem ? mem + kChunkSize : nullptr;
  }
  if (!mem) {
    uint64_t* heap = new (std::nothrow) uint64_t[kChunkSize];
    if (!heap) fatal_error("Cannot make a new list item");
    chunk.reset(heap);
  }
  if (front) {
    seg.chunks.insert(seg.chunks.begin(), std::move(chunk));
    if (!seg.runs.empty()) seg.runs.insert(seg.runs.begin(), nullptr);
    seg.base_id -= kChunkSize;
  } else {
    seg.chunks.push_back(std::move(chunk));
  }
}

// Makes room and gives the id of a new slot at the end or the front.
int64_t new_slot(List* list, bool front) {
  if (front) {
    ListSegment& seg = list->segments.front();
    if (list->count == 0 && seg.chunks.empty()) new_chunk(list, seg, false);
    if (list->first_id == seg.base_id) new_chunk(list, seg, true);
    --list->first_id;
    seg.begin = list->first_id;
    ++list->count;
    return list->first_id;
  }
  ListSegment& seg = list->segments.back();
  int64_t id = list->first_id + list->count;
  const int64_t pos = id - seg.base_id;
  if (pos >= static_cast<int64_t>(seg.chunks.size()) * kChunkSize) new_chunk(list, seg, false);
  if (list->room_end) {
    const uint64_t* chunk = seg.chunks[static_cast<size_t>(pos >> kChunkBits)].get();
    put_room(list, chunk + (pos & (kChunkSize - 1)) + 1);
  }
  ++list->count;
  return id;
}

bool is_arena_text(uint64_t r) { return (r & (kOwned | kLong)) == kOwned; }

const char* arena_at(const List* list, uint64_t place) {
  return list->arena[place >> kBlockBits].get() + (place & (kBlockSize - 1));
}

std::string_view arena_text(const List* list, uint64_t r) {
  return std::string_view(arena_at(list, r & kValueMask), (r >> kLengthShift) & kByteMask);
}

std::string_view long_text(const List* list, uint64_t r) {
  std::string_view s = list->long_texts[r & kValueMask];
  return (r & kOrigin) ? s.substr(kOriginBytes) : s;
}

// A view's source bytes as kept in front of a text made from it: offset, then length.
struct Origin {
  uint64_t offset = 0;
  int length = 0;
};
void put_origin(char* at, const Origin& o) {
  const uint64_t v = (o.offset & kValueMask) | static_cast<uint64_t>(o.length & 0xFF) << 40;
  for (size_t i = 0; i < kOriginBytes; ++i)
    at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
Origin get_origin(const char* at) {
  uint64_t v = 0;
  for (size_t i = 0; i < kOriginBytes; ++i)
    v |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  return Origin{v & kValueMask, static_cast<int>((v >> 40) & 0xFF)};
}
// The origin an owned record keeps (kOrigin set).
Origin origin_of(const List* list, uint64_t r) {
  if (r & kLong) return get_origin(list->long_texts[r & kValueMask].data());
  return get_origin(arena_at(list, r & kValueMask) - kOriginBytes);
}

// A block of owned texts from the list's pool (its pages come as they are written); nullptr
// when the pool has none left, or there is no pool.
char* text_block_from_pool(List* list) {
  RecordPool* pool = list->pool;
  if (!pool || !pool->texts) return nullptr;
  const int64_t i = pool->next_text.fetch_add(1, std::memory_order_relaxed);
  if (i >= pool->texts->chunks) return nullptr;
  return reinterpret_cast<char*>(pool->texts->base) + static_cast<size_t>(i) * kBlockSize;
}

// Stores an owned text longer than the arena takes, moved in, and gives its record.
uint64_t own_long_text(List* list, std::string&& text) {
  list->long_texts.push_back(std::move(text));
  return kOwned | kLong | (list->long_texts.size() - 1);
}

// Stores an owned text, with the origin in front of it when one is given, and gives its record
// (without the mark flag).
uint64_t own_text(List* list, std::string_view text, const Origin* origin = nullptr) {
  const size_t extra = origin ? kOriginBytes : 0;
  if (text.size() > kMaxArenaText) {
    std::string kept;
    if (origin) {
      char front[kOriginBytes];
      put_origin(front, *origin);
      kept.assign(front, kOriginBytes);
    }
    kept.append(text);
    list->long_texts.push_back(std::move(kept));
    return kOwned | kLong | (origin ? kOrigin : 0) | (list->long_texts.size() - 1);
  }
  if (list->arena_room - list->arena_used < text.size() + extra) {
    // A block from the pool, or from the heap: a list's first one small there (many short lists
    // own few texts each, and a small block is had without mapping memory), the others whole.
    char* mem = text_block_from_pool(list);
    size_t room = kBlockSize;
    const bool heap = mem == nullptr;
    if (heap) {
      room = list->arena.empty() ? kFirstBlockSize : kBlockSize;
      mem = new (std::nothrow) char[room];
      if (!mem) fatal_error("Out of String Space");
    }
    list->arena.emplace_back(mem, BlockRelease{heap});
    list->arena_used = 0;
    list->arena_room = room;
  }
  if (origin) {
    put_origin(list->arena.back().get() + list->arena_used, *origin);
    list->arena_used += extra;
  }
  const uint64_t place =
      (static_cast<uint64_t>(list->arena.size() - 1) << kBlockBits) | list->arena_used;
  std::memcpy(list->arena.back().get() + list->arena_used, text.data(), text.size());
  list->arena_used += text.size();
  const uint64_t n = text.size();
  return kOwned | (origin ? kOrigin : 0) | place | (n << kLengthShift) | (n << kRoomShift);
}

uint64_t record_of(List* list, Argument* arg, int flag) {
  uint64_t r = flag ? kFlag : 0;
  if (arg->tag == kTagString) {
    r |= arg->text.size() > kMaxArenaText ? own_long_text(list, std::move(arg->text))
                                          : own_text(list, arg->text);
  } else {
    list->numbers.push_back(arg->number);
    r |= kNumber | (list->numbers.size() - 1);
  }
  arg_free(arg);
  return r;
}
// A view whose bytes were lost stands for an empty line: the file was cut short under the
// mapping, which then reads as zeros from the cut on. A stored line never holds a NUL byte, and
// a line that lost any of its bytes lost its last one.
bool lost_view(std::string_view v) { return !v.empty() && v.back() == '\0'; }

// The text of a view marked by a run (its record r): the source bytes copied (bytes lost
// meanwhile make it an empty line, as a kept copy of a lost line is), then underlined into buf.
std::string_view run_text(ListItem item, uint64_t r, LineBuffer& buf) {
  char bytes[kByteMask + 1];
  size_t n = (r >> kLengthShift) & kByteMask;
  std::memcpy(bytes, item.list->source + (r & kValueMask), n);
  if (n > 0 && std::memchr(bytes, '\0', n)) return "\n";
  if (r & kAddLf) bytes[n++] = '\n';
  const uint16_t run = *run_slot(segment_of(item.list, item.id), item.id, false);
  const int64_t first = run & 0xFF, end = run >> 8;
  const size_t size = text::underlined(std::string_view(bytes, n), first, end - first,
                                       (r & kRunUtf8) != 0, buf.bytes);
  return std::string_view(buf.bytes, size);
}

// Back to an empty list with nothing allocated (the source stays).
void list_free_items(List* list) {
  list->file_lines.reset();
  list->segments.clear();
  list->segments.emplace_back();
  list->arena.clear();
  list->arena_used = 0;
  list->arena_room = 0;
  list->long_texts.clear();
  list->numbers.clear();
  list->spaces.clear();
  list->expected = 0;
  list->room_put = list->room_end = nullptr;
  list->count = 0;
  list->first_id = 0;
}
}  // namespace

RecordSpace::~RecordSpace() { space_free(mapped, mapped_size); }

void list_expect(List* list, int64_t n) {
  if (n > kChunkSize && list->spaces.empty()) list->expected = n;
}

namespace {
// Address space for chunks pieces of bytes each, counted as handed out (never filled as a
// list's own space); nullptr when the system will not give it.
std::unique_ptr<RecordSpace> pool_space(int64_t chunks, size_t bytes) {
  auto space = std::make_unique<RecordSpace>();
  void* b = space_zeroed(static_cast<size_t>(chunks) * bytes, &space->mapped, &space->mapped_size);
  if (!b) return nullptr;
  space->base = static_cast<uint64_t*>(b);
  space->chunks = space->used = chunks;
  return space;
}
}  // namespace

std::unique_ptr<RecordPool> record_pool_new(int64_t n, size_t text_bytes) {
  auto pool = std::make_unique<RecordPool>();
  pool->space = pool_space(std::max<int64_t>(1, (n + kChunkSize - 1) / kChunkSize), kChunkBytes);
  const int64_t blocks = static_cast<int64_t>((text_bytes + kBlockSize - 1) / kBlockSize);
  if (blocks > 0) pool->texts = pool_space(blocks, kBlockSize);
  return pool;
}

void list_draw_from(List* list, RecordPool* pool) { list->pool = pool; }

void list_keep_pool(List* list, RecordPool* pool) {
  // The list's last space stays the one it fills.
  for (std::unique_ptr<RecordSpace>* room : {&pool->space, &pool->texts})
    if (*room)
      list->spaces.insert(list->spaces.end() - (list->spaces.empty() ? 0 : 1), std::move(*room));
}

List* list_new() {
  List* list = new (std::nothrow) List();
  if (!list) fatal_error("Cannot create a list");
  return list;
}

void list_free(List* list) { delete list; }

void list_set_source(List* list, const char* base) { list->source = base; }

int list_insert(Argument* arg, int flag, List* list) {
  list->file_lines.reset();
  uint64_t r = record_of(list, arg, flag);
  set_record(list, new_slot(list, true), r);
  return 1;
}

int list_append(Argument* arg, int flag, List* list) {
  uint64_t r = record_of(list, arg, flag);
  set_record(list, new_slot(list, false), r);
  return 1;
}

int list_append_view(List* list, int64_t offset, int length, bool add_lf, int flag,
                     bool continues) {
  uint64_t r = list_view_record(offset, length, add_lf, continues);
  if (flag) r |= kFlag;
  set_record(list, new_slot(list, false), r);
  return 1;
}

void list_append_copy(List* list, ListItem from) {
  const uint64_t r = record(from.list, from.id);
  if (r & (kOwned | kNumber)) {
    LineBuffer buf;
    list_append(arg_new_str(item_text(from, buf)), (r & kFlag) ? 1 : 0, list);
    item_set_continues(list_tail(list), (r & kContinues) != 0);
    return;
  }
  const int64_t id = new_slot(list, false);
  set_record(list, id, r);
  if (r & kRun)
    *run_slot(segment_of(list, id), id, true) =
        *run_slot(segment_of(from.list, from.id), from.id, false);
}

int64_t list_records_at(List* list, int64_t n, const uint64_t** records) {
  if (n < 1 || n > list->count) return 0;
  const int64_t id = list->first_id + n - 1;
  ListSegment& seg = segment_of(list, id);
  const int64_t pos = id - seg.base_id;
  *records = seg.chunks[pos >> kChunkBits].get() + (pos & (kChunkSize - 1));
  // To the chunk's end, the segment's end or the list's end, whichever comes first.
  int64_t end = id - (pos & (kChunkSize - 1)) + kChunkSize;
  const size_t at = static_cast<size_t>(&seg - list->segments.data());
  if (at + 1 < list->segments.size()) end = std::min(end, list->segments[at + 1].begin);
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
      set_record(list, new_slot(list, false), *records++);
      --n;
      continue;
    }
    const size_t k = std::min(n, static_cast<size_t>(kChunkSize - (pos & (kChunkSize - 1))));
    uint64_t* to =
        seg.chunks[static_cast<size_t>(pos >> kChunkBits)].get() + (pos & (kChunkSize - 1));
    put_room(list, to + k);
    std::memcpy(to, records, k * sizeof *records);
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
    RecordPool* pool = dst->pool;
    std::swap(*dst, *src);
    dst->source = source;
    dst->pool = pool;
    list_free_items(src);
    return;
  }
  // src's ids move to follow dst's, and its table places to follow dst's tables.
  const int64_t shift = dst->first_id + dst->count - src->first_id;
  const uint64_t blocks = dst->arena.size(), longs = dst->long_texts.size(),
                 numbers = dst->numbers.size();
  src->segments.front().begin = src->first_id;
  for (ListSegment& seg : src->segments) {
    seg.base_id += shift;
    seg.begin += shift;
    seg.owned_base += blocks << kBlockBits;
    seg.long_base += longs;
    seg.numbers_base += numbers;
    dst->segments.push_back(std::move(seg));
  }
  // The blocks taken over follow dst's own, so dst's last block is no longer the one to fill.
  if (!src->arena.empty()) dst->arena_used = dst->arena_room = 0;
  for (auto& block : src->arena)
    dst->arena.push_back(std::move(block));
  for (std::string& text : src->long_texts)
    dst->long_texts.push_back(std::move(text));
  dst->numbers.insert(dst->numbers.end(), src->numbers.begin(), src->numbers.end());
  // dst's last space stays the one it fills (the spaces taken over are full or nearly).
  dst->spaces.insert(dst->spaces.end() - (dst->spaces.empty() ? 0 : 1),
                     std::make_move_iterator(src->spaces.begin()),
                     std::make_move_iterator(src->spaces.end()));
  dst->count += src->count;
  dst->room_put = src->room_put;
  dst->room_end = src->room_end;
  list_free_items(src);
}

void list_abandon(List* list) {
  static auto* left = new std::vector<std::unique_ptr<List>>();
  auto kept = std::make_unique<List>();
  std::swap(*kept, *list);
  list->source = kept->source;
  left->push_back(std::move(kept));
}

void list_drop_tail(List* list, int64_t n) {
  if (n <= 0) return;
  if (n >= list->count) {
    list_free_items(list);
    return;
  }
  list->file_lines.reset();
  list->count -= n;
  // Segments that now hold no item go; the last one left is filled again from its end.
  const int64_t end = list->first_id + list->count;
  std::vector<ListSegment>& segs = list->segments;
  while (segs.size() > 1 && segs.back().begin >= end) segs.pop_back();
}

Argument* list_remove_head(List* list) {
  list->file_lines.reset();
  ListItem head = list_head(list);
  uint64_t r = record(list, head.id);
  Argument* arg;
  if (r & kNumber) {
    arg = arg_new_int(list->numbers[r & kValueMask]);
  } else if (r & kLong) {
    arg = arg_new(kTagString, 0, {});
    arg->text = std::move(list->long_texts[r & kValueMask]);
    if (r & kOrigin) arg->text.erase(0, kOriginBytes);
    list->long_texts[r & kValueMask] = std::string();
  } else if (r & kOwned) {
    arg = arg_new_str(arena_text(list, r));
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
      if (!seg.runs.empty()) seg.runs.erase(seg.runs.begin());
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
    std::string_view s = (r & kLong) ? long_text(item.list, r) : arena_text(item.list, r);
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
  if (r & kRun) return run_text(item, r, buf);
  if (r & kLong) return long_text(item.list, r);
  if (r & kOwned) return arena_text(item.list, r);
  std::string_view v(item.list->source + (r & kValueMask), (r >> kLengthShift) & 0xFF);
  if (lost_view(v)) return "\n";
  if (!(r & kAddLf)) return v;
  std::memcpy(buf.bytes, v.data(), v.size());
  buf.bytes[v.size()] = '\n';
  return std::string_view(buf.bytes, v.size() + 1);
}

std::string_view item_text_copy(ListItem item, LineBuffer& buf) {
  const uint64_t r = record(item.list, item.id);
  if (r & (kOwned | kNumber | kRun)) return item_text(item, buf);
  const size_t n = (r >> kLengthShift) & 0xFF;
  std::memcpy(buf.bytes, item.list->source + (r & kValueMask), n);
  // Bytes cut away while they were copied read as zeros, in whatever order they were copied.
  if (n > 0 && std::memchr(buf.bytes, '\0', n)) return "\n";
  size_t size = n;
  if (r & kAddLf) buf.bytes[size++] = '\n';
  if (size == 0) return {};
  return std::string_view(buf.bytes, size);
}

bool item_source_range(ListItem item, int64_t& offset, int& length) {
  const uint64_t r = record(item.list, item.id);
  if (r & kNumber) return false;
  if (!(r & kOwned)) {
    offset = static_cast<int64_t>(r & kValueMask);
    length = static_cast<int>((r >> kLengthShift) & 0xFF);
    return true;
  }
  if (!(r & kOrigin)) return false;
  const Origin o = origin_of(item.list, r);
  offset = static_cast<int64_t>(o.offset);
  length = o.length;
  return true;
}

bool item_is_view(ListItem item) {
  return !(record(item.list, item.id) & (kOwned | kNumber | kRun));
}

int64_t item_view_offset(ListItem item) {
  return static_cast<int64_t>(record(item.list, item.id) & kValueMask);
}

int item_view_length(ListItem item) {
  return static_cast<int>((record(item.list, item.id) >> kLengthShift) & 0xFF);
}

int item_flag(ListItem item) { return (record(item.list, item.id) & kFlag) ? 1 : 0; }

void item_set_flag(ListItem item, int flag) {
  uint64_t& r = slot_in(segment_of(item.list, item.id), item.id);
  if ((r & kRun) && !flag) {
    // The underlined text stays, as the text of a line whose flag is taken away does.
    LineBuffer buf;
    const std::string text(item_text(item, buf));
    item_set_text_flag(item, text, 0);
    return;
  }
  r = flag ? (r | kFlag) : (r & ~kFlag);
}

bool item_continues(ListItem item) { return (record(item.list, item.id) & kContinues) != 0; }

void item_set_continues(ListItem item, bool continues) {
  uint64_t& r = slot_in(segment_of(item.list, item.id), item.id);
  r = continues ? (r | kContinues) : (r & ~kContinues);
}

namespace {
// A text that is the source bytes a view (marked or not) or a text made from one was read from
// (a mark taken away) makes the item that view again, with its flag and place among the file
// lines; true when it did.
bool back_to_view(List* list, uint64_t& r, std::string_view text) {
  if (r & kNumber) return false;
  uint64_t offset = r & kValueMask;
  size_t n = (r >> kLengthShift) & kByteMask;
  if (r & kOwned) {
    if (!(r & kOrigin)) return false;
    const Origin o = origin_of(list, r);
    offset = o.offset;
    n = static_cast<size_t>(o.length);
  }
  const std::string_view v(list->source + offset, n);
  if (lost_view(v) || text.size() < n || text.substr(0, n) != v) return false;
  bool add_lf = false;
  if (text.size() == n + 1 && text.back() == '\n' && (n == 0 || v.back() != '\n'))
    add_lf = true;
  else if (text.size() != n)
    return false;
  if ((r & kOwned) && (r & kLong)) list->long_texts[r & kValueMask] = std::string();
  r = (r & (kFlag | kContinues)) | list_view_record(static_cast<int64_t>(offset),
                                                     static_cast<int>(n), add_lf);
  return true;
}

// The text of item (whose record, in the list's table places, is r) becomes text; r is updated.
void set_text(ListItem item, uint64_t& r, std::string_view text) {
  if (back_to_view(item.list, r, text)) return;
  // A view's source bytes go along with the text made from it, wherever that is kept.
  Origin origin;
  const bool has_origin = !(r & (kOwned | kNumber)) || (r & kOrigin);
  if (!(r & (kOwned | kNumber)))
    origin = Origin{r & kValueMask, static_cast<int>((r >> kLengthShift) & 0xFF)};
  else if (r & kOrigin)
    origin = origin_of(item.list, r);
  if ((r & kOwned) && (r & kLong) && text.size() > kMaxArenaText) {
    std::string& held = item.list->long_texts[r & kValueMask];
    if (r & kOrigin)
      held.replace(kOriginBytes, std::string::npos, text);
    else
      held = text;
    return;
  }
  // A text that fits the room of the old one takes its place (marking and unmarking a line
  // again and again does not use up the arena).
  if (is_arena_text(r) && text.size() <= ((r >> kRoomShift) & kByteMask)) {
    const uint64_t place = r & kValueMask;
    std::memcpy(item.list->arena[place >> kBlockBits].get() + (place & (kBlockSize - 1)),
                text.data(), text.size());
    r = (r & ~(kByteMask << kLengthShift)) | (static_cast<uint64_t>(text.size()) << kLengthShift);
    return;
  }
  if (r & kLong) item.list->long_texts[r & kValueMask] = std::string();
  const uint64_t kept = r & (kFlag | kContinues);
  r = kept | own_text(item.list, text, has_origin ? &origin : nullptr);
}
}  // namespace

void item_set_text(ListItem item, std::string text) {
  item_set_text_flag(item, text, item_flag(item));
}

void item_set_text_flag(ListItem item, std::string_view text, int flag) {
  uint64_t r = record(item.list, item.id);
  set_text(item, r, text);
  r = flag ? (r | kFlag) : (r & ~kFlag);
  set_record(item.list, item.id, r);
}

namespace {
// Marks the view record r (of item id in seg) by the run.
void put_run(ListSegment& seg, int64_t id, uint64_t& r, int64_t start, int64_t width, bool utf8) {
  // Bounded by what a view can hold; the text bounds the run again as it is read.
  const int64_t first = std::clamp<int64_t>(start, 0, kMaxRunChar);
  const int64_t end = std::clamp<int64_t>(start + std::max<int64_t>(width, 0), first, kMaxRunChar);
  *run_slot(seg, id, true) = static_cast<uint16_t>(first | end << 8);
  r = (r & ~kRunUtf8) | kRun | kFlag | (utf8 ? kRunUtf8 : 0);
}
}  // namespace

bool item_mark_run(ListItem item, int64_t start, int64_t width, bool utf8) {
  ListSegment& seg = segment_of(item.list, item.id);
  uint64_t& r = slot_in(seg, item.id);
  if (r & (kOwned | kNumber | kRun)) return false;
  put_run(seg, item.id, r, start, width, utf8);
  return true;
}

bool item_run_text_is_own(ListItem item) {
  const uint64_t r = record(item.list, item.id);
  if ((r & (kOwned | kNumber | kRun)) != kRun) return false;
  const char* bytes = item.list->source + (r & kValueMask);
  const size_t n = (r >> kLengthShift) & kByteMask;
  return !std::memchr(bytes, '_', n) && !std::memchr(bytes, '\b', n);
}

bool item_mark_run_again(ListItem item, int64_t start, int64_t width, bool utf8) {
  ListSegment& seg = segment_of(item.list, item.id);
  uint64_t& r = slot_in(seg, item.id);
  if ((r & (kOwned | kNumber | kRun)) != kRun) return false;
  put_run(seg, item.id, r, start, width, utf8);
  return true;
}
