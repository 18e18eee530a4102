// List: the counted, doubly linked sequence of Arguments that holds the main buffer.
//
// A list of ten million short lines must cost little more than the lines, so the items are
// eight-byte records kept in chunks, and a ListItem is a handle (the list and the item's place)
// rather than a heap node: item_next and item_prev are the links, list_head and list_tail the
// ends. A line's text is either a view into the list's source (the file's bytes, unchanged,
// optionally followed by a line feed the file does not have there) or a text the list owns. Owned
// texts lie in large blocks (an arena) rather than in a heap string each: a search that marks
// every line of a big file costs little more than the marked texts themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

#include "containers/argument.h"

struct List;

// A place in a List; the null item (no list) stands for "none".
struct ListItem {
  List* list = nullptr;
  int64_t id = 0;
  explicit operator bool() const { return list != nullptr; }
  bool operator==(const ListItem&) const = default;
};

struct List {
  int64_t count = 0;  // number of items
  // Internal: the chunks of records, the id of chunk 0's first slot and of the head.
  std::vector<std::unique_ptr<uint64_t[]>> chunks;
  int64_t base_id = 0;
  int64_t first_id = 0;
  const char* source = nullptr;   // the bytes views point into
  // Owned texts of up to 255 bytes: blocks of bytes, each filled from the front (arena_used in
  // the last), never moved, so views of them stay valid; a text is never split across blocks.
  std::vector<std::unique_ptr<char[]>> arena;
  size_t arena_used = 0;
  std::deque<std::string> long_texts;  // owned texts longer than that (a deque: views stay valid)
  std::vector<int64_t> numbers;    // integer payloads
};

// Room for any line text of the main buffer (at most 241 bytes) and a line feed.
struct LineBuffer {
  char bytes[512];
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
int list_append_view(List* list, int64_t offset, int length, bool add_lf, int flag);
// Moves every item of src, in order, to the end of dst; src is left empty. The view records
// of src must point into dst's source (the two lists share one source).
void list_splice(List* dst, List* src);

// The same for several lists at once, with the copying shared out: list_splice_begin makes room
// at the end of dst for the items of srcs (in that order); list_splice_part moves the items of
// srcs[i] (with their texts) into their places, and the parts may run at the same time on
// different threads; list_splice_end leaves every src empty. dst is not to be used in between.
struct ListSplice {
  List* dst = nullptr;
  std::vector<List*> srcs;
  std::vector<int64_t> first;  // the id in dst of each src's first item
  std::vector<uint64_t> owned_base, long_base, numbers_base;
};
ListSplice list_splice_begin(List* dst, std::vector<List*> srcs);
void list_splice_part(const ListSplice& plan, size_t i);
void list_splice_end(ListSplice& plan);
// Empties the list at once for the program's end: its storage is not given back (the system
// takes the whole address space back when the program ends, far sooner than a buffer of many
// millions of lines could be freed), but stays reachable, so no memory checker calls it lost.
void list_abandon(List* list);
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
// line feed has to be added. Valid until the item changes or buf is reused.
std::string_view item_text(ListItem item, LineBuffer& buf);
// The text without the line feed added by a view record (no copy); has_lf tells whether the
// full text ends with a line feed.
std::string_view item_text_raw(ListItem item, bool& has_lf);
// True when the item's text is the source bytes unchanged (or with a line feed added).
bool item_is_view(ListItem item);
int64_t item_view_offset(ListItem item);
int item_flag(ListItem item);
void item_set_flag(ListItem item, int flag);
// The item's text becomes text (owned by the list from now on).
void item_set_text(ListItem item, std::string text);
