// The followed file: its room, its descriptor and watches, where its lines stand, and what
// the message row was told of its name.
#include "loader/follow_file.h"

#include <algorithm>

#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "loader/extend.h"
#include "loader/internal.h"
#include "loader/loader.h"
#include "platform/file_identity.h"
#include "platform/file_io.h"
#include "platform/file_watch.h"
#include "platform/mapping.h"
#include "platform/memory_room.h"
#include "platform/pages.h"

namespace {
// Room past the file's end: this much when nothing limits the address space, else an eighth
// of what the limit leaves; the room is taken further (when the place after it is free) as
// the file passes it. Lines past 2^40 bytes could not be views.
constexpr size_t kRoomAhead = size_t{64} << 30;
constexpr size_t kMostRoom = size_t{1} << 40;
// Bytes of complete lines made in one step: a large burst is taken over several steps, the
// keys read between them.
constexpr size_t kStepBytes = size_t{8} << 20;

struct Followed {
  bool mapped = false;  // the document's text is a plain file in a room
  const char* base = nullptr;  // the lines' source (nullptr: none mapped yet)
  size_t room = 0;             // 0 until following begins: the file is mapped alone
  FileHandle file;          // the file followed now
  FileIdentity identity;
  std::string name;         // "" when it has none to be followed by
  bool name_was_link = false;
  size_t start = 0;         // where the file followed now lies in the room
  size_t size = 0;          // of it, the bytes mapped
  int64_t first_line = 1;   // its first line in the document
  size_t loaded = 0;        // the bytes the loader made lines of (the file's first part)
  loader::Extension ext;
  bool ext_known = false;   // ext is where the lines stand (else it is found from loaded)
  loader::LoadedEnd loaded_end;  // where the load's last stretch began (size 0: not told)
  bool ended = false;       // no more is taken (the text became not legal, or no room)
  // While following.
  bool following = false, started = false, pending = false;
  int file_watch = -1, name_watch = -1;
  NameKind told = NameKind::kRegular;  // what was last said of the name
  bool told_deleted = false;
};
Followed f;

size_t page_up(size_t n) {
  const size_t page = page_bytes();
  return (n + page - 1) / page * page;
}
size_t page_down(size_t n) { return n / page_bytes() * page_bytes(); }

size_t room_for(size_t size) {
  const size_t limit = address_space_room_bytes();
  const size_t left = limit > size ? limit - size : 0;
  const size_t ahead = limit == SIZE_MAX ? kRoomAhead : std::min(kRoomAhead, left / 8);
  return page_up(std::max(std::min(size + ahead, kMostRoom), size + page_bytes()));
}

// The room reaches at least end: taken further where it ends, when that place is free.
bool room_reaches(size_t end) {
  if (end <= f.room) return true;
  const size_t more = page_up(std::max(end - f.room, f.room));
  if (f.room + more > kMostRoom || !space_reserve_at(f.base + f.room, more)) return false;
  f.room += more;
  document_replace_kept(f.base, f.base, f.room);
  return true;
}

void end_watches() {
  file_watch_end(f.file_watch);
  file_watch_end(f.name_watch);
  f.file_watch = f.name_watch = -1;
}

// The file mapped again at the start of a room, its lines' source moved there (their offsets
// stay), the first mapping given back: the file can now be mapped further in place.
bool move_to_room() {
  const size_t room = room_for(f.size);
  const char* base = file_map_in_room(f.file.fd(), f.size, room);
  if (!base) return false;
  if (f.base) {
    list_set_source(doc.lines, base);
    mapping_move(base);
    document_replace_kept(f.base, base, room);
  } else {
    document_keep(base, room);
    mapping_watch(base, 0, f.file.fd());
    list_set_source(doc.lines, base);
  }
  f.base = base;
  f.room = room;
  return true;
}

// A text that is an empty plain file was read as a stream: it is followed from its start.
void take_empty_file() {
  if (settings.read_stdin || doc.decompressed || doc.lines->count != 0 || load_running()) return;
  FileHandle file = open_plain_file(settings.file_name, true);
  FileIdentity id;
  uint64_t size = 0, links = 0;
  if (!file.is_open() || !descriptor_identity(file.fd(), id, size, links) || size != 0) return;
  follow_file_reset();
  f.mapped = true;
  f.file = std::move(file);
  f.identity = id;
  f.name = settings.file_name;
  FileIdentity seen;
  f.name_was_link = name_identity(f.name, false, seen) == NameKind::kLink;
}

// Following begins: the file in a room of its own, it and its directory watched, and a first
// look made.
void start(FollowNews& news) {
  f.started = true;
  if (f.room == 0 && !move_to_room()) {
    news.note = "No address space is left to follow the file: it is not read further";
    f.ended = true;
    return;
  }
  f.pending = true;
  f.file_watch = file_watch_fd(f.file.fd());
  if (!f.name.empty()) f.name_watch = file_watch_directory(directory_of(f.name));
}

// The followed file cut back below what was mapped of it: its lines go, and it is read again
// from its start.
void read_again(FollowNews& news) {
  const int64_t count = doc.lines->count;
  list_drop_tail(doc.lines, count - f.first_line + 1);
  space_clear(f.base + f.start, page_up(f.size));
  f.size = 0;
  mapping_grow(0);
  mapping_forgive();
  doc.lost = LostLinesTold{};
  f.ext = loader::Extension{f.start, loader::State{}, 0};
  f.ext_known = true;
  news.dropped = true;
  news.changed_from = news.changed_from ? std::min(news.changed_from, f.first_line) : f.first_line;
  news.note = "The file was cut short: reading it again from its start";
}

// What the followed file holds now, taken in: mapped further as it grew, made into lines.
void take_file(FollowNews& news, uint64_t now) {
  if (now < f.size) read_again(news);
  if (now > f.size) {
    const size_t from = page_down(f.size);
    if (!room_reaches(f.start + now) ||
        !file_map_at(f.base + f.start + from, f.file.fd(), from, now - from)) {
      news.note = "The file grew past the room kept for it: the rest is not read";
      f.ended = true;
      return;
    }
    f.size = now;
    mapping_grow(now);
  }
  const size_t end = f.start + f.size;
  if (!f.ext_known) {
    // The file as the loader made it, when it first grows: where its last line end is, and the
    // rules' state there.
    if (now <= f.loaded) return;
    f.ext = loader::extension_of_loaded(f.base, f.loaded, loader::options_for(false),
                                        &f.loaded_end);
    f.ext_known = true;
  }
  if (f.ext.resume >= end && f.ext.provisional == 0) return;
  const int64_t before = doc.lines->count - f.ext.provisional + 1;
  const loader::Extended r =
      loader::extend_lines(doc.lines, f.base, end, f.ext, loader::options_for(false), kStepBytes);
  doc.line_count = doc.lines->count;
  news.changed_from = news.changed_from ? std::min(news.changed_from, before) : before;
  if (r == loader::Extended::kMore) {
    news.busy = true;
    f.pending = true;
  } else if (r == loader::Extended::kNotLegal) {
    news.note = "The text is not legal after line " + std::to_string(doc.line_count) +
                ": the rest was not read";
    f.ended = true;
  }
}

// Another file under the name: laid after the one followed so far (whose unfinished last line
// stays as it is), and read from its start as a file of its own.
bool take_new_file(FollowNews& news, const FileIdentity& seen) {
  FileHandle file = open_plain_file(f.name, f.name_was_link);
  FileIdentity id;
  uint64_t size = 0, links = 0;
  if (!file.is_open() || !descriptor_identity(file.fd(), id, size, links) || !(id == seen))
    return false;  // changed again meanwhile: the next look sees it
  const size_t at = page_up(f.start + f.size);
  if (!room_reaches(at + page_bytes()) || !mapping_add_file(at, file.fd())) {
    news.note = "Another file took the followed name: there is no room to follow it";
    f.ended = true;
    return false;
  }
  f.file = std::move(file);
  f.identity = id;
  f.start = at;
  f.size = 0;
  f.first_line = doc.lines->count + 1;
  f.ext = loader::Extension{at, loader::State{}, 0};
  f.ext_known = true;
  f.told_deleted = false;
  file_watch_end(f.file_watch);
  f.file_watch = file_watch_fd(f.file.fd());
  news.note = "The file was replaced: following the new one";
  take_file(news, size);
  return true;
}

// The name looked at: what it is now, said once on the message row when it changed.
void look_at_name(FollowNews& news, uint64_t links) {
  FileIdentity id;
  NameKind kind = name_identity(f.name, f.name_was_link, id);
  if (kind == NameKind::kRegular && !(id == f.identity)) {
    if (take_new_file(news, id)) f.told = NameKind::kRegular;
    return;
  }
  if (kind == f.told && !(kind == NameKind::kMissing && links == 0 && !f.told_deleted)) return;
  f.told = kind;
  switch (kind) {
    case NameKind::kRegular: break;
    case NameKind::kMissing:
      f.told_deleted = links == 0;
      news.note = links == 0 ? "The followed file was deleted: its lines stay, and a new file under its name will be followed"
                             : "The followed file was moved away: a new file under its name will be followed";
      break;
    case NameKind::kLink:
      news.note = "The followed name is now a symbolic link: it is not followed";
      break;
    case NameKind::kFifo:
      news.note = "The followed name is now a FIFO: it is not followed";
      break;
    case NameKind::kOther:
      news.note = "The followed name is no longer a plain file: it is not followed";
      break;
  }
}
}  // namespace

const char* follow_file_map(int fd, size_t size, const std::string& name) {
  follow_file_reset();
  const char* base = file_map(fd, size);
  if (!base) return nullptr;
  document_keep(base, size);
  f.mapped = true;
  f.base = base;
  f.file = duplicate_descriptor(fd);
  uint64_t got = 0, links = 0;
  descriptor_identity(fd, f.identity, got, links);
  f.name = name;
  FileIdentity id;
  f.name_was_link = !name.empty() && name_identity(name, false, id) == NameKind::kLink;
  f.size = f.loaded = size;
  return base;
}

void follow_file_loaded_end(const loader::LoadedEnd& end) {
  if (f.mapped && end.size == f.loaded) f.loaded_end = end;
}

void follow_file_begin() {
  if (!f.mapped) take_empty_file();
  f.following = true;
}

void follow_file_end() {
  f.following = false;
  f.started = false;
  end_watches();
}

FollowNews follow_file_step() {
  FollowNews news;
  if (!f.mapped || !f.following || f.ended || load_running()) return news;
  if (!f.started) {
    if (!load_ended_whole()) {
      f.ended = true;  // the text ended early (not legal): nothing is added after it
      return news;
    }
    start(news);
    if (f.ended) return news;
  }
  bool look = f.pending || f.file_watch < 0;
  if (file_watch_fired(f.file_watch)) look = true;
  if (f.name_watch >= 0 && file_watch_fired(f.name_watch)) look = true;
  if (!look) return news;
  f.pending = false;
  FileIdentity id;
  uint64_t size = 0, links = 0;
  if (!descriptor_identity(f.file.fd(), id, size, links)) return news;
  take_file(news, size);
  if (!news.busy && !f.ended && !f.name.empty()) look_at_name(news, links);
  return news;
}

void follow_file_reset() {
  end_watches();
  f = Followed{};
}
