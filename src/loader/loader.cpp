// The loader: turns the raw bytes of a text file into display lines of at most 79 columns.
//
// A regular file is mapped and stays mapped for the whole run: most lines are views of its
// bytes, and the pages already read are given back as the load goes on (they come back from
// the page cache when a line is shown). Anything that cannot be mapped (a pipe, a device, an
// empty or a /proc file) is read in blocks into a buffer that is kept the same way (a reader of
// its own, stream_feed.cpp).
#include "loader/loader.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "containers/list.h"
#include "containers/stack.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "decompress/format.h"
#include "document/document.h"
#include "loader/bytes.h"
#include "loader/compressed.h"
#include "loader/internal.h"
#include "loader/stream_feed.h"
#include "platform/clock.h"
#include "platform/cpus.h"
#include "platform/file_io.h"
#include "platform/mapping.h"
#include "platform/memory_room.h"
#include "platform/pages.h"
#include "platform/stream.h"

namespace loader {
int64_t (*progress_clock)() = clock_micros;
size_t report_every = size_t{4} << 20;
int parallel_parts = 0;
int stdin_fd = 0;
size_t read_budget = 0;
}  // namespace loader

namespace {

// A mapped file is loaded in stretches on several threads when each gets at least this much.
constexpr size_t kMinPartBytes = size_t{16} << 20;
constexpr int kMaxParts = 16;
// How far ahead of the reading the file's bytes are asked for (a cold file is then read in long
// requests while the loader works).
constexpr size_t kAheadBytes = size_t{32} << 20;
// How often the progress is reported.
constexpr int64_t kBarDelayMicros = 333'000;     // a quicker load reports nothing
constexpr int64_t kBarIntervalMicros = 250'000;  // at most four reports a second

struct Progress {
  const unsigned char* map = nullptr;  // the mapped file, whose read pages are given back
  size_t released = 0;
  size_t asked = 0;  // the bytes before this were asked for ahead of the reading
  size_t page = 4096;
  size_t total = 0;  // the file's size, 0 when not known
  int64_t start = 0;
  int64_t last_draw = 0;
  LoadProgress show = nullptr;  // who is told; nobody when null
  bool shown = false;           // told at least once
};

void report(Progress& pr, size_t done) {
  pr.show(done, pr.total, doc.lines->count);
  pr.shown = true;
}

// The file's bytes up to kAheadBytes past done, asked for once each (the single-thread load).
void read_ahead(Progress& pr, size_t done) {
  if (!pr.map) return;
  const size_t end = std::min(pr.total, done + kAheadBytes);
  if (end <= pr.asked) return;
  const size_t from = std::max(pr.asked, done) / pr.page * pr.page;
  pages_advise(pr.map + from, end - from, PageUse::kWillNeed);
  pr.asked = end;
}

// The read pages are given back in strides of this many bytes during the load (each release
// costs every thread of the process a flush of its address cache) and all at once after it.
constexpr size_t kReleaseStride = size_t{32} << 20;

void release_pages(Progress& pr, size_t done) {
  if (!pr.map) return;
  size_t upto = done / pr.page * pr.page;
  if (upto <= pr.released || (done < pr.total && upto - pr.released < kReleaseStride)) return;
  pages_advise(pr.map + pr.released, upto - pr.released, PageUse::kDontNeed);
  pr.released = upto;
}

void show_progress(Progress& pr, size_t done) {
  if (!pr.show) return;
  int64_t now = loader::progress_clock();
  if (now - pr.start < kBarDelayMicros) return;
  if (pr.shown && now - pr.last_draw < kBarIntervalMicros) return;
  pr.last_draw = now;
  report(pr, done);
}

void on_progress(void* ctx, size_t done) {
  Progress& pr = *static_cast<Progress*>(ctx);
  read_ahead(pr, done);
  release_pages(pr, done);
  show_progress(pr, done);
}

// The stretches a mapped file of this size is loaded in (1: on this thread alone).
int parts_for(size_t size) {
  if (loader::parallel_parts > 0) return loader::parallel_parts;
  size_t parts = std::min<size_t>(static_cast<size_t>(usable_cpus()), kMaxParts);
  return static_cast<int>(std::max<size_t>(1, std::min(parts, size / kMinPartBytes)));
}

int load_mapped(int fd, size_t size, const loader::Options& opt, Progress& pr, bool& mapped) {
  const char* map = file_map(fd, size);
  mapped = map != nullptr;
  if (!mapped) return 0;
  document_keep(map, size);
  mapping_watch(map, size, fd);  // the file cut short by another program: zero pages, no crash
  pages_advise(map, size, PageUse::kSequential);
  pr.map = reinterpret_cast<const unsigned char*>(map);
  pr.page = page_bytes();
  int ok;
  // Colours carried across a cut would make most stretches load again: one thread.
  if (int parts = opt.colours ? 1 : parts_for(size); parts > 1) {
    loader::ParallelHooks hooks;
    hooks.release = [](void* ctx, size_t from, size_t to) {
      const Progress& p = *static_cast<const Progress*>(ctx);
      pages_advise(p.map + from, to - from, PageUse::kDontNeed);
    };
    hooks.ahead = [](void* ctx, size_t from, size_t to) {
      const Progress& p = *static_cast<const Progress*>(ctx);
      const size_t start = from / p.page * p.page;
      pages_advise(p.map + start, to - start, PageUse::kWillNeed);
    };
    hooks.tick = [](void* ctx, size_t done) { show_progress(*static_cast<Progress*>(ctx), done); };
    hooks.ctx = &pr;
    hooks.page = pr.page;
    hooks.every = loader::report_every;
    ok = loader::load_parallel(map, size, doc.lines, opt, parts, &hooks);
  } else {
    loader::BlockFeed feed(map, size);
    loader::Hooks hooks{on_progress, &pr, loader::report_every};
    read_ahead(pr, 0);
    ok = loader::load_feed(feed, doc.lines, opt, &hooks);
  }
  pr.released = 0;
  release_pages(pr, size);
  pages_advise(map, size, PageUse::kNormal);
  return ok;
}

// The bytes of piped input and its line records held at most: half of what the machine and the
// limits leave when the load starts, so that neither the system's refusal nor its killer of
// programs that take too much is ever met.
size_t read_budget() {
  if (loader::read_budget > 0) return loader::read_budget;
  const size_t room = memory_room_bytes();
  return room == SIZE_MAX ? SIZE_MAX : room / 2;
}

// Piped input's load: the progress as for a file, and the text ended where the bytes and the
// records made of them would pass the budget.
struct ReadLoad {
  Progress* pr = nullptr;
  StreamFeed* feed = nullptr;
  size_t budget = SIZE_MAX;
};

void on_read_progress(void* ctx, size_t done) {
  ReadLoad& rl = *static_cast<ReadLoad*>(ctx);
  on_progress(rl.pr, done);
  const size_t records = static_cast<size_t>(doc.lines->count) * sizeof(uint64_t);
  if (done + records > rl.budget) rl.feed->cut(done);
}

int load_read(int fd, bool strip_colours, const loader::Options& opt, Progress& pr) {
  auto waiting = [](void* ctx) { show_progress(*static_cast<Progress*>(ctx), 0); };
  ReadLoad rl;
  rl.budget = read_budget();
  StreamFeed feed(fd, strip_colours, rl.budget, waiting, &pr);
  rl.pr = &pr;
  rl.feed = &feed;
  const size_t every = std::min(loader::report_every, std::max<size_t>(rl.budget / 16, 1));
  loader::Hooks hooks{on_read_progress, &rl, every};
  int ok = loader::load_feed(feed, doc.lines, opt, &hooks);
  if (ok && feed.cut_short())
    doc.load_note = "Not enough memory for the whole text: the rest after line " +
                    std::to_string(doc.lines->count) + " was not read";
  const size_t size = feed.reserved();
  if (void* b = feed.release()) document_keep(b, size);
  return ok;
}

// A compressed file's text comes through a pipe, read as piped text is (no colours removed).
struct PipedLoad {
  const loader::Options* opt;
  Progress* pr;
};
int load_piped(int text_fd, void* ctx) {
  const PipedLoad& p = *static_cast<const PipedLoad*>(ctx);
  return load_read(text_fd, false, *p.opt, *p.pr);
}

}  // namespace

int load_file(LoadProgress progress) {
  if (doc.lines->count != 0 || block_stack->count != 0)
    fatal_error("FATAL: Main Buffer has unexpected contents");
  // Standard input is read through a descriptor of its own, so that closing it leaves the
  // program's standard input alone. A named file is opened without waiting: a FIFO without a
  // writer then reads as empty instead of holding the program.
  FileHandle file = settings.read_stdin
                        ? duplicate_descriptor(loader::stdin_fd)
                        : open_for_reading(settings.file_name, OpenWait::kNoWait);
  if (!file.is_open()) return 0;
  const int fd = file.fd();
  FileInfo info;
  if (!file_info(fd, info) || info.kind == FileKind::kDirectory) return 0;
  const bool fifo = info.kind == FileKind::kFifo, regular = info.kind == FileKind::kRegular;
  // A FIFO stays non-blocking: it is waited on with a limit, and one that never had a writer
  // reads as empty.
  if (!settings.read_stdin && !fifo) set_blocking(fd);
  stream_prepare(fd);

  loader::Options opt;
  opt.seven_bit = settings.seven_bit_mode != 0;
  opt.expand_tabs = settings.expand_tabs != 0;
  opt.utf8 = utf8_text();
  // Text from a pipe keeps its colours; a file only when asked.
  opt.colours = fifo || settings.file_colours != 0;
  doc.colours = opt.colours ? 1 : 0;
  Progress pr;
  pr.show = progress;
  pr.start = loader::progress_clock();
  if (regular) pr.total = static_cast<size_t>(info.size);

  int ok = 0;
  bool mapped = false;
  // Standard input already read in part (by a shell's read before) goes on from where it is.
  const bool from_start = !settings.read_stdin || at_start(fd);
  // A compressed file (told by its first bytes) is loaded as the text it holds.
  const Compression packed = regular && info.size > 0 && from_start && !settings.decompress_off
                                 ? file_compression(fd)
                                 : Compression::kNone;
  if (packed != Compression::kNone) {
    pr.total = 0;  // the text's size is not known: the loading box counts its lines
    PipedLoad piped{&opt, &pr};
    ok = load_compressed(fd, packed, load_piped, &piped);
  } else {
    if (regular && info.size > 0 && from_start) ok = load_mapped(fd, pr.total, opt, pr, mapped);
    if (!mapped) {
      pr.map = nullptr;
      ok = load_read(fd, false, opt, pr);
    }
  }
  file.close();
  if (ok && pr.shown) report(pr, pr.total);
  doc.line_count = doc.lines->count;
  return ok;
}

void loader_reset() {
  document_reset();
  loader::copies_until_failure = -1;
  loader::progress_clock = clock_micros;
  loader::report_every = size_t{4} << 20;
  loader::parallel_parts = 0;
  loader::avx2_off = false;
  loader::stdin_fd = 0;
  loader::read_budget = 0;
}
