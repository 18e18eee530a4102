// List: the counted, doubly linked sequence of Arguments that holds the main buffer.
//
// A list of ten million short lines must cost little more than the lines, so the items are
// eight-byte records kept in chunks, and a ListItem is a handle (the list and the item's place)
// rather than a heap node: item_next and item_prev are the links, list_head and list_tail the
// ends. A line's text is either a view into the list's source (the file's bytes, unchanged,
// optionally followed by a line feed the file does not have there) or a text the list owns. Owned
// texts lie in large blocks (an arena) rather than in a heap string each. A view that is marked
// keeps its record: the marked run (two bytes) lies beside it, and its text is made with the
// underline sequences as it is read, so a search that marks every line of a big file copies none
// of their texts.
#pragma once
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "containers/argument.h"

struct List;
struct FileLineIndex;

// A place in a List; the null item (no list) stands for "none".
struct ListItem {
  List* list = nullptr;
  int64_t id = 0;
  explicit operator bool() const { return list != nullptr; }
  bool operator==(const ListItem&) const = default;
};

// Internal: a chunk of records, from the heap or from one of the list's record spaces (then
// the space gives the memory back, not the chunk).
struct ChunkRelease {
  bool heap = true;
  void operator()(uint64_t* p) const {
    if (heap) delete[] p;
  }
};
using RecordChunk = std::unique_ptr<uint64_t[], ChunkRelease>;

// Internal: address space taken in one step for many chunks of a growing list, filled from the
// front; a chunk's pages are put in place in one step as it is opened, not one fault each.
struct RecordSpace {
  RecordSpace() = default;
  RecordSpace(const RecordSpace&) = delete;
  RecordSpace& operator=(const RecordSpace&) = delete;
  ~RecordSpace();
  uint64_t* base = nullptr;
  int64_t chunks = 0;     // how many chunks it has room for
  int64_t used = 0;       // how many are handed out
  void* mapped = nullptr;
  size_t mapped_size = 0;
};

// Room for records and owned texts shared by the lists one load makes on several threads at
// once: each takes its chunks and text blocks from it (any thread, no lock, and no new mapping
// that would stop the others' page faults while the threads work) until it is full, then room
// of its own. It must outlive those lists: list_keep_pool hands its room to the list that keeps
// their lines.
struct RecordPool {
  std::unique_ptr<RecordSpace> space;
  std::atomic<int64_t> next{0};  // the next chunk to hand out
  std::unique_ptr<RecordSpace> texts;
  std::atomic<int64_t> next_text{0};  // the next text block to hand out
};

// Internal: a block of owned texts, from the heap or from a pool (whose room frees it).
struct BlockRelease {
  bool heap = true;
  void operator()(char* p) const {
    if (heap) delete[] p;
  }
};

// Internal: a run of chunks of records with consecutive ids. A list joined from others holds
// each one's chunks as they were (a segment each), so that joining copies no records.
struct ListSegment {
  int64_t base_id = 0;  // the id of chunk 0's first slot
  int64_t begin = 0;    // the first id the segment holds (ids before it are the last one's)
  // Added to the table places its records hold: arena places, long texts, integers.
  uint64_t owned_base = 0, long_base = 0, numbers_base = 0;
  std::vector<RecordChunk> chunks;
  // Beside chunk k, runs[k] (when there is one): the marked runs of its marked views, one
  // 16-bit slot per record (the first character, then the end). Made when one is first marked;
  // shorter than chunks while the later chunks have none.
  std::vector<std::unique_ptr<uint16_t[]>> runs;
};

struct List {
  int64_t count = 0;  // number of items
  // Internal: the segments in id order (at least one), and the id of the head.
  std::vector<ListSegment> segments = std::vector<ListSegment>(1);
  int64_t first_id = 0;
  const char* source = nullptr;  // the bytes views point into
  // Owned texts of up to 255 bytes: blocks of bytes, each filled from the front (arena_used in
  // the last), never moved, so views of them stay valid; a text is never split across blocks.
  std::vector<std::unique_ptr<char[], BlockRelease>> arena;
  size_t arena_used = 0;
  size_t arena_room = 0;  // the size of the last block while it is the one filled (else 0)
  std::deque<std::string> long_texts;  // owned texts longer than that (a deque: views stay valid)
  std::vector<int64_t> numbers;        // integer payloads
  // Internal: where the chunks of a long list come from, and how many records are expected.
  std::vector<std::unique_ptr<RecordSpace>> spaces;
  RecordPool* pool = nullptr;  // taken from first, when set (list_draw_from)
  int64_t expected = 0;
  // Internal: the last chunk opened at the end, when it came from a space or a pool: its
  // memory is in place up to room_put (room_end: the chunk's end; both null for the heap's).
  const uint64_t* room_put = nullptr;
  const uint64_t* room_end = nullptr;
  // Where each file line starts (file_lines.h), made as it is asked for; dropped when the
  // items before the last one change.
  std::shared_ptr<FileLineIndex> file_lines;
};

// Room for the text of a view (at most 255 bytes, what its record's length field holds) and the
// line feed item_text adds to it, or for a marked view's text with its underline sequences (at
// most three bytes a character); longer lines are owned texts and never copied here.
struct LineBuffer {
  char bytes[1024];
};

List* list_new();
void list_free(List* list);
// The bytes that view records point into; they must outlive the list.
void list_set_source(List* list, const char* base);

// Puts a new item carrying the Argument (taken over) in front of / at the end of the list.
int list_insert(Argument* arg, int flag, List* list);
int list_append(Argument* arg, int flag, List* list);
// Appends a line whose text is source[offset, offset + length) followed, when add_lf is set,
// by a line feed. length is at most 255.
int list_append_view(List* list, int64_t offset, int length, bool add_lf, int flag,
                     bool continues = false);
// What the eight-byte record of an item holds: a view's offset and length, or for an owned text
// or an integer its place in the list's tables; and the item's kind and flag.
namespace list_bits {
constexpr uint64_t kValueMask = (uint64_t{1} << 40) - 1;
constexpr int kLengthShift = 40;
constexpr uint64_t kOwned = uint64_t{1} << 56;
constexpr uint64_t kAddLf = uint64_t{1} << 57;
constexpr uint64_t kFlag = uint64_t{1} << 58;
constexpr uint64_t kNumber = uint64_t{1} << 59;
// The item goes on with the file line of the item before it (the loader cut that line there).
constexpr uint64_t kContinues = uint64_t{1} << 61;
// A view with a marked run beside it (and kFlag): the offset and length are still the view's.
constexpr uint64_t kRun = uint64_t{1} << 63;
}  // namespace list_bits

// The record list_append_view stores, made ahead so that many are appended at once.
inline uint64_t list_view_record(int64_t offset, int length, bool add_lf,
                                 bool continues = false) {
  using namespace list_bits;
  return (static_cast<uint64_t>(offset) & kValueMask) |
         (static_cast<uint64_t>(length & 0xFF) << kLengthShift) | (add_lf ? kAddLf : 0) |
         (continues ? kContinues : 0);
}
// The record's item goes on with the file line of the item before it.
inline bool record_continues(uint64_t r) { return (r & list_bits::kContinues) != 0; }
// A view record whose item is not flagged: its text is source[offset, offset + length), with a
// line feed added when the record says so.
inline bool record_is_plain_view(uint64_t r) {
  using namespace list_bits;
  return !(r & (kOwned | kNumber | kFlag));
}
inline int64_t record_view_offset(uint64_t r) {
  return static_cast<int64_t>(r & list_bits::kValueMask);
}
inline int record_view_length(uint64_t r) {
  return static_cast<int>((r >> list_bits::kLengthShift) & 0xFF);
}
inline bool record_adds_lf(uint64_t r) { return (r & list_bits::kAddLf) != 0; }
// The records of the items numbered n and on, to the end of the chunk that holds item n, for
// reading many at once: *records points at item n's, and the count is returned (0 outside
// 1..count). Valid until the list changes.
int64_t list_records_at(List* list, int64_t n, const uint64_t** records);
// Tells the list that about n more items are coming (a guess: more or fewer may come), so that
// their records' room is taken in one step rather than a chunk at a time.
void list_expect(List* list, int64_t n);
// A pool with room for about n records and text_bytes of owned texts (none when the system will
// not give it: the lists then take their own); list_draw_from makes the list take its chunks
// and text blocks from it first; list_keep_pool moves its room into list, which must outlive
// every list that drew from it.
std::unique_ptr<RecordPool> record_pool_new(int64_t n, size_t text_bytes);
void list_draw_from(List* list, RecordPool* pool);
void list_keep_pool(List* list, RecordPool* pool);
// Appends a copy of item from of another list with the same source: a view (marked by a run or
// not) as its record and run, any other item as a copy of its text; flag and place among the
// file lines as they are.
void list_append_copy(List* list, ListItem from);
// Appends n lines made by list_view_record, in order.
void list_append_views(List* list, const uint64_t* records, size_t n);
// Moves every item of src, in order, to the end of dst; src is left empty. The view records
// of src must point into dst's source (the two lists share one source). The records are not
// copied: dst takes over src's chunks.
void list_splice(List* dst, List* src);
// Empties the list at once for the program's end: its storage is not given back (the system
// takes the whole address space back when the program ends, far sooner than a buffer of many
// millions of lines could be freed), but stays reachable, so no memory checker calls it lost.
void list_abandon(List* list);
// Removes the last n items (every one when n is count or more). Their owned texts keep their
// room until the list is freed; the records' room is used again by the next appends.
void list_drop_tail(List* list, int64_t n);
// Unlinks the first item and returns its Argument to the caller; the list must not be empty.
Argument* list_remove_head(List* list);

ListItem list_head(List* list);
ListItem list_tail(List* list);
// The item numbered n (1 for the head), or the null item outside 1..count.
ListItem list_item_at(List* list, int64_t n);
ListItem item_next(ListItem item);
ListItem item_prev(ListItem item);
// The item's number in its list, 1 for the head.
int64_t item_number(ListItem item);

// The line text of a string item: a view of the source, of an owned string, or of buf when a
// line feed has to be added. Valid until the item changes or buf is reused. A view whose bytes
// were lost with the mapped file (they read as zeros) is an empty line, a lone line feed.
std::string_view item_text(ListItem item, LineBuffer& buf);
// The text without the line feed added by a view record (no copy); has_lf tells whether the
// full text ends with a line feed. The bytes as the source holds them: a lost view is not told
// apart here, and a view marked by a run (item_is_view false) gives its bytes without the run.
std::string_view item_text_raw(ListItem item, bool& has_lf);
// item_text, copied into buf when it is the source's bytes, so that it stays as it was read
// whatever happens to the mapped file meanwhile: bytes lost during the copy (a NUL among them,
// which no line holds) make it an empty line, a lone line feed. For texts that are kept.
std::string_view item_text_copy(ListItem item, LineBuffer& buf);
// The source bytes the item's line was read from: for a view (marked or not), and for a text
// made from one; false for any other item.
bool item_source_range(ListItem item, int64_t& offset, int& length);
// True when the item's text is the source bytes unchanged (or with a line feed added); false for
// a view marked by a run.
bool item_is_view(ListItem item);
int64_t item_view_offset(ListItem item);
// The number of source bytes a view covers (the line feed it adds not counted); nothing is read.
int item_view_length(ListItem item);
int item_flag(ListItem item);
void item_set_flag(ListItem item, int flag);
// Whether the item goes on with the file line of the item before it (false for the first line
// of each file line); kept when the text or the flag changes.
bool item_continues(ListItem item);
void item_set_continues(ListItem item, bool continues);
// The item's text becomes text (owned by the list from now on; a view, or a view marked by a run,
// whose source bytes are that text becomes the plain view again).
void item_set_text(ListItem item, std::string text);
// The same, a copy of text, and the item's flag becomes flag, in one step.
void item_set_text_flag(ListItem item, std::string_view text, int flag);
// Marks a view (item_is_view) by a run beside its record, its text not copied: item_text gives
// from now on the text with the characters start .. start + width - 1 underlined as
// text::underlined does it (utf8: how the characters are read), and the flag is 1. False,
// nothing changed, for any other item.
bool item_mark_run(ListItem item, int64_t start, int64_t width, bool utf8);
// True for a view marked by a run whose bytes hold no "_" and no backspace: its text without
// the underlining is the view's own, so a match in that text is a run of the view's characters.
bool item_run_text_is_own(ListItem item);
// A view marked by a run takes the run start .. start + width - 1 in place of its old one; for
// an item of which item_run_text_is_own holds, as unmarking it and marking the match again
// would. False, nothing changed, for any other item.
bool item_mark_run_again(ListItem item, int64_t start, int64_t width, bool utf8);
