// The loader: turns the raw bytes of a text file into display lines of at most 79 columns.
//
// A regular file is mapped and stays mapped for the whole run: most lines are views of its
// bytes, and the pages already read are given back as the load goes on (they come back from
// the page cache when a line is shown). Anything that cannot be mapped (a pipe, a device, an
// empty or a /proc file) is read in blocks into a buffer that is kept the same way (a reader of
// its own, stream_feed.cpp).
//
// The load runs on a thread of its own (the job): it makes lines into lists of its own and hands
// each on when it is done with it; the browser's thread takes them into the document in order
// (list_splice: the records are not copied).
#include "loader/loader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "containers/list.h"
#include "containers/stack.h"
#include "core/fatal.h"
#include "core/settings.h"
#include "decompress/format.h"
#include "document/document.h"
#include "loader/bytes.h"
#include "loader/compressed.h"
#include "loader/follow_file.h"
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

namespace loader {
Options options_for(bool piped) {
  Options opt;
  opt.seven_bit = settings.seven_bit_mode != 0;
  opt.expand_tabs = settings.expand_tabs != 0;
  opt.utf8 = utf8_text();
  // Text from a pipe keeps its colours; a file only when asked.
  opt.colours = piped || settings.file_colours != 0;
  return opt;
}
}  // namespace loader

namespace {

// A mapped file is loaded in stretches on several threads when each gets at least this much.
constexpr size_t kMinPartBytes = size_t{16} << 20;
constexpr int kMaxParts = 16;
// How far ahead of the reading the file's bytes are asked for (a cold file is then read in long
// requests while the loader works).
constexpr size_t kAheadBytes = size_t{32} << 20;
// The first stretch of a mapped file, loaded alone so that the first page is there at once;
// then stretches of kStretch on one thread, or the rest on several.
constexpr size_t kFirstStretch = size_t{256} << 10;
constexpr size_t kStretch = size_t{4} << 20;
// How often the progress is reported.
constexpr int64_t kBarDelayMicros = 333'000;     // a quicker load reports nothing
constexpr int64_t kBarIntervalMicros = 250'000;  // at most four reports a second
// Lines of input that comes slowly are handed on at most this often, and then within about
// twice this of being made.
constexpr int64_t kHandOnMicros = 30'000;
constexpr int kHandOnMillis = 30;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
// The first page is shown with fewer lines than it has rows when no more came for this long.
constexpr int64_t kStallMicros = 100'000;

// Real time for the pacing between the job's thread and the browser's (the program's clock may
// be a virtual one).
int64_t real_micros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Thrown on the job's thread when the load is to stop.
struct Stopped {};

struct Job {
  FileHandle file;
  Compression packed = Compression::kNone;
  const unsigned char* map = nullptr;  // the mapped file, whose read pages are given back
  size_t size = 0;                     // the file's size, 0 when not known
  size_t page = 4096;
  size_t released = 0;
  size_t asked = 0;  // the bytes before this were asked for ahead of the reading
  std::unique_ptr<StreamFeed> feed;
  size_t budget = SIZE_MAX;
  loader::Options opt;
  const char* base = nullptr;  // what the lines' views point into
  // The job thread's own.
  List* cur = nullptr;  // the lines made and not handed on yet
  int64_t handed_at = 0;
  // Read by the browser's thread for the progress.
  std::atomic<size_t> done{0};
  std::atomic<int64_t> lines{0};
  std::atomic<bool> stop{false};
  // A whole load on the caller's thread tells its progress from the job itself.
  LoadProgress show = nullptr;
  int64_t started = 0, last_draw = 0;
  bool shown = false;
  // Shared: the lists handed on, in order, and how the load ended.
  std::mutex mu;
  std::condition_variable cv;
  std::vector<List*> ready;
  int64_t handed = 0;  // lists handed on so far
  // The unfinished last line of input that waits for more, made as if the input ended there
  // (nullptr: none), good while no more lists were handed on than `unfinished_after`.
  List* unfinished = nullptr;
  int64_t unfinished_after = 0;
  bool finished = false;
  loader::RangeEnd end = loader::RangeEnd::kEnd;
  std::string failure;
  // A mapped file read to its end: where its last stretch began (told = false: not known).
  loader::LoadedEnd loaded_end;
  bool end_told = false;
  std::thread thread;
};
Job* job = nullptr;
bool stop_registered = false;

// On the job's thread: the lines made so far go to the browser's thread.
void hand_on(Job& j) {
  j.handed_at = real_micros();
  if (j.cur->count == 0) return;
  List* batch = list_new();
  list_splice(batch, j.cur);
  list_set_source(j.cur, j.base);
  j.lines.fetch_add(batch->count, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(j.mu);
  j.ready.push_back(batch);
  ++j.handed;
  j.cv.notify_all();
}

// On the job's thread, every line before it handed on: the piece the input stopped in, made
// as if the input ended there, offered to the browser (which shows it until the real one comes).
size_t offered_at = SIZE_MAX, offered_avail = 0;
void offer_unfinished(Job& j) {
  const loader::Feed& feed = *j.feed;
  if (feed.avail <= feed.piece_at || (feed.piece_at == offered_at && feed.avail == offered_avail))
    return;
  offered_at = feed.piece_at;
  offered_avail = feed.avail;
  List* line = list_new();
  list_set_source(line, j.base);
  loader::BlockFeed rest(j.base, feed.avail);
  loader::State st = feed.piece_state;
  if (loader::load_range(rest, feed.piece_at, SIZE_MAX, st, line, j.opt, nullptr) ==
      loader::RangeEnd::kNotLegal) {
    list_free(line);
    return;
  }
  std::lock_guard<std::mutex> lock(j.mu);
  if (j.unfinished) list_free(j.unfinished);
  j.unfinished = line;
  j.unfinished_after = j.handed;
  j.cv.notify_all();
}

// The progress told by a whole load (on the caller's thread), as often as the bar wants it.
void show_progress(Job& j, size_t done) {
  if (!j.show) return;
  const int64_t now = loader::progress_clock();
  if (now - j.started < kBarDelayMicros) return;
  if (j.shown && now - j.last_draw < kBarIntervalMicros) return;
  j.last_draw = now;
  j.show(done, j.size, j.lines.load(std::memory_order_relaxed) + j.cur->count);
  j.shown = true;
}

void check_stop(const Job& j) {
  if (j.stop.load(std::memory_order_relaxed)) throw Stopped{};
}

// The file's bytes up to kAheadBytes past done, asked for once each (the single-thread load).
void read_ahead(Job& j, size_t done) {
  const size_t end = std::min(j.size, done + kAheadBytes);
  if (end <= j.asked) return;
  const size_t from = std::max(j.asked, done) / j.page * j.page;
  pages_advise(j.map + from, end - from, PageUse::kWillNeed);
  j.asked = end;
}

// The read pages are given back in strides of this many bytes during the load (each release
// costs every thread of the process a flush of its address cache) and all at once after it.
constexpr size_t kReleaseStride = size_t{32} << 20;

void release_pages(Job& j, size_t done) {
  size_t upto = done / j.page * j.page;
  if (upto <= j.released || (done < j.size && upto - j.released < kReleaseStride)) return;
  pages_advise(j.map + j.released, upto - j.released, PageUse::kDontNeed);
  j.released = upto;
}

void on_mapped_progress(void* ctx, size_t done) {
  Job& j = *static_cast<Job*>(ctx);
  check_stop(j);
  j.done.store(done, std::memory_order_relaxed);
  read_ahead(j, done);
  release_pages(j, done);
  show_progress(j, done);
}

// The stretches a mapped file of this size is loaded in (1: on this thread alone).
int parts_for(size_t size) {
  if (loader::parallel_parts > 0) return loader::parallel_parts;
  size_t parts = std::min<size_t>(static_cast<size_t>(usable_cpus()), kMaxParts);
  return static_cast<int>(std::max<size_t>(1, std::min(parts, size / kMinPartBytes)));
}

// The rest of a mapped file from `from` (a piece start, st the state there) on several threads.
loader::RangeEnd load_rest_parallel(Job& j, size_t from, loader::State st, int parts) {
  loader::ParallelHooks hooks;
  hooks.release = [](void* ctx, size_t a, size_t b) {
    const Job& jj = *static_cast<const Job*>(ctx);
    pages_advise(jj.map + a, b - a, PageUse::kDontNeed);
  };
  hooks.ahead = [](void* ctx, size_t a, size_t b) {
    const Job& jj = *static_cast<const Job*>(ctx);
    const size_t start = a / jj.page * jj.page;
    pages_advise(jj.map + start, b - start, PageUse::kWillNeed);
  };
  hooks.tick = [](void* ctx, size_t done) {
    Job& jj = *static_cast<Job*>(ctx);
    jj.done.store(done, std::memory_order_relaxed);
    show_progress(jj, done);
  };
  hooks.ctx = &j;
  hooks.page = j.page;
  hooks.every = loader::report_every;
  hooks.stop = &j.stop;
  List* rest = list_new();
  loader::LoadedEnd end;
  end.size = SIZE_MAX;
  const int ok =
      loader::load_parallel(j.base, j.size, rest, j.opt, parts, &hooks, from, st, &end);
  list_splice(j.cur, rest);
  list_free(rest);
  check_stop(j);
  if (ok && end.size == j.size) {
    j.loaded_end = end;
    j.end_told = true;
  }
  return ok ? loader::RangeEnd::kEnd : loader::RangeEnd::kNotLegal;
}

loader::RangeEnd load_mapped(Job& j) {
  loader::BlockFeed feed(j.base, j.size);
  loader::Hooks hooks{on_mapped_progress, &j, std::min(loader::report_every, kFirstStretch)};
  loader::State st;
  read_ahead(j, 0);
  size_t from = 0, stretch = kFirstStretch;
  loader::RangeEnd r;
  for (;;) {
    size_t to = from + stretch >= j.size ? 0 : loader::boundary_near(j.map, j.size, from + stretch,
                                                                   j.opt.seven_bit);
    if (to == 0 || to >= j.size) to = SIZE_MAX;
    const loader::LoadedEnd begun{j.size, from, st};
    r = loader::load_range(feed, from, to, st, j.cur, j.opt, &hooks);
    hand_on(j);
    if (r != loader::RangeEnd::kBoundary) {
      j.loaded_end = begun;
      j.end_told = r == loader::RangeEnd::kEnd;
      break;
    }
    from = to;
    // Colours carried across a cut would make most stretches load again: one thread.
    if (int parts = j.opt.colours ? 1 : parts_for(j.size - from); parts > 1) {
      r = load_rest_parallel(j, from, st, parts);
      break;
    }
    stretch = kStretch;
    hooks.every = loader::report_every;
  }
  j.released = 0;
  release_pages(j, j.size);
  pages_advise(j.map, j.size, PageUse::kNormal);
  return r;
}

// Piped input: the lines handed on when the input is slow to come, and the text ended where the
// bytes and the records made of them would pass the budget.
bool on_hungry(void* ctx) {
  Job& j = *static_cast<Job*>(ctx);
  if (j.cur->count != 0) {
    if (real_micros() - j.handed_at < kHandOnMicros) return true;
    hand_on(j);
  }
  offer_unfinished(j);
  return false;
}

void on_read_progress(void* ctx, size_t done) {
  Job& j = *static_cast<Job*>(ctx);
  check_stop(j);
  j.done.store(done, std::memory_order_relaxed);
  const size_t records = static_cast<size_t>(j.lines.load(std::memory_order_relaxed) + j.cur->count) *
                         sizeof(uint64_t);
  if (done + records > j.budget) j.feed->cut(done);
  show_progress(j, 0);
  if (!j.show && real_micros() - j.handed_at >= kHandOnMicros) hand_on(j);
}

loader::RangeEnd load_read(Job& j) {
  j.feed->set_hungry(on_hungry, &j);
  j.feed->track_pieces = true;
  offered_at = SIZE_MAX;
  const size_t every = std::min(loader::report_every, std::max<size_t>(j.budget / 16, 1));
  loader::Hooks hooks{on_read_progress, &j, every};
  loader::State st;
  return loader::load_range(*j.feed, 0, SIZE_MAX, st, j.cur, j.opt, &hooks);
}

// The job's thread: the whole load; a failure on the way (memory ran out) is kept for the
// browser's thread, which ends the program with it.
void run(Job& j) {
  FailuresHandedOn failures_handed_on;
  loader::RangeEnd r = loader::RangeEnd::kEnd;
  std::string failure;
  try {
    r = j.map ? load_mapped(j) : load_read(j);
    hand_on(j);
  } catch (const Stopped&) {
    r = loader::RangeEnd::kEnd;
  } catch (const loader::OutOfStringSpace&) {
    failure = "Out of String Space";
  } catch (const std::bad_alloc&) {
    failure = "Out of String Space";
  } catch (const HandedOnFailure& f) {
    failure = f.message;
  }
  std::lock_guard<std::mutex> lock(j.mu);
  j.end = r;
  j.failure = failure;
  j.finished = true;
  j.cv.notify_all();
}

size_t read_budget() {
  if (loader::read_budget > 0) return loader::read_budget;
  // A quarter of what the machine and the limits leave when the load starts (the space set
  // aside for the bytes, the records' own reservations and the threads' count against an
  // address-space limit too): neither the system's refusal nor its killer of programs that
  // take too much is met.
  const size_t room = memory_room_bytes();
  return room == SIZE_MAX ? SIZE_MAX : room / 4;
}

// How the last load ended: 0 when the text was found not legal (or reading failed).
int last_result = 1;
// Who a compressed file's whole load tells of its progress.
LoadProgress j_progress = nullptr;

// The items at the end of the document that show an unfinished line (made again when more
// comes), and how many lists had been taken when it was made.
int64_t unfinished_shown = 0;
int64_t lists_taken = 0;
int64_t changed_from = 0;  // the first line that came or changed since load_changed_from

// On the browser's thread: the lists handed on join the document, after the unfinished line
// shown goes (the lists hold it as it really is); then the newest unfinished line, when no
// list came after it and the job is not over (final). True when the document changed.
bool take_lists(Job& j, bool final) {
  std::vector<List*> got;
  List* line = nullptr;
  int64_t line_after = 0;
  {
    std::lock_guard<std::mutex> lock(j.mu);
    got.swap(j.ready);
    std::swap(line, j.unfinished);
    line_after = j.unfinished_after;
  }
  if (got.empty() && !line) return false;
  const int64_t from = doc.lines->count - unfinished_shown + 1;
  changed_from = changed_from ? std::min(changed_from, from) : from;
  list_drop_tail(doc.lines, unfinished_shown);
  unfinished_shown = 0;
  for (List* b : got) {
    list_splice(doc.lines, b);
    list_free(b);
  }
  lists_taken += static_cast<int64_t>(got.size());
  if (line && line_after == lists_taken && !final) {
    unfinished_shown = line->count;
    list_splice(doc.lines, line);
  }
  if (line) list_free(line);
  return true;
}

// The job is over (its thread has ended or is told to): joined, its lines taken, its bytes
// kept, its word for the message row set (none when it was stopped).
void finish_job(bool stopped) {
  Job& j = *job;
  if (j.thread.joinable()) j.thread.join();
  take_lists(j, true);
  list_drop_tail(doc.lines, unfinished_shown);
  unfinished_shown = 0;
  lists_taken = 0;
  if (j.cur) list_free(j.cur);
  doc.line_count = doc.lines->count;
  bool cut_short = false, failed = false;
  if (j.feed) {
    cut_short = j.feed->cut_short();
    failed = j.feed->failed;
    const size_t size = j.feed->reserved();
    if (void* b = j.feed->release()) document_keep(b, size);
  }
  j.file.close();
  const std::string failure = j.failure;
  last_result = j.end == loader::RangeEnd::kNotLegal || failed ? 0 : 1;
  if (j.map && j.end_told && last_result == 1) follow_file_loaded_end(j.loaded_end);
  delete job;
  job = nullptr;
  if (stopped) return;
  if (!failure.empty()) fatal_error(failure);
  const std::string after = std::to_string(doc.line_count);
  if (last_result == 0)
    doc.load_note = "The text is not legal after line " + after + ": the rest was not read";
  else if (cut_short)
    doc.load_note =
        "Not enough memory for the whole text: the rest after line " + after + " was not read";
}

void stop_at_exit() { load_stop(); }

// Waits a little for the job to hand on lines or end.
void wait_a_little() {
  std::unique_lock<std::mutex> lock(job->mu);
  job->cv.wait_for(lock, kWaitStep,
                   [] { return !job->ready.empty() || job->finished || job->unfinished; });
}

// Opens the text and makes the job for it (not started); false when it cannot be opened.
bool make_job() {
  if (doc.lines->count != 0 || block_stack->count != 0 || job)
    fatal_error("FATAL: Main Buffer has unexpected contents");
  // Standard input is read through a descriptor of its own, so that closing it leaves the
  // program's standard input alone. A named file is opened without waiting: a FIFO without a
  // writer then reads as empty instead of holding the program.
  FileHandle file = settings.read_stdin
                        ? duplicate_descriptor(loader::stdin_fd)
                        : open_for_reading(settings.file_name, OpenWait::kNoWait);
  if (!file.is_open()) return false;
  const int fd = file.fd();
  FileInfo info;
  if (!file_info(fd, info) || info.kind == FileKind::kDirectory) return false;
  const bool fifo = info.kind == FileKind::kFifo, regular = info.kind == FileKind::kRegular;
  // A FIFO stays non-blocking: it is waited on with a limit, and one that never had a writer
  // reads as empty.
  if (!settings.read_stdin && !fifo) set_blocking(fd);
  stream_prepare(fd);

  job = new Job;
  Job& j = *job;
  j.opt = loader::options_for(fifo);
  doc.colours = j.opt.colours ? 1 : 0;
  j.page = page_bytes();
  // Standard input already read in part (by a shell's read before) goes on from where it is.
  const bool from_start = !settings.read_stdin || at_start(fd);
  // A compressed file (told by its first bytes) is loaded as the text it holds: see
  // load_packed.
  j.packed = regular && info.size > 0 && from_start && !settings.decompress_off
                 ? file_compression(fd)
                 : Compression::kNone;
  if (j.packed != Compression::kNone) {
    j.file = std::move(file);
    return true;
  }
  if (regular && info.size > 0 && from_start) {
    j.size = static_cast<size_t>(info.size);
    if (const char* map = follow_file_map(fd, j.size, settings.read_stdin ? "" : settings.file_name)) {
      mapping_watch(map, j.size, fd);  // the file cut short by another program: zero pages
      pages_advise(map, j.size, PageUse::kSequential);
      j.map = reinterpret_cast<const unsigned char*>(map);
      j.base = map;
    }
  }
  if (!j.map) {
    j.size = 0;
    j.budget = read_budget();
    j.feed = std::make_unique<StreamFeed>(fd, j.budget, nullptr, nullptr, kHandOnMillis);
    j.base = reinterpret_cast<const char*>(j.feed->base);
  }
  j.file = std::move(file);
  j.cur = list_new();
  list_set_source(j.cur, j.base);
  list_set_source(doc.lines, j.base);
  return true;
}

}  // namespace

// A compressed file: its text comes through a pipe from the decompressor and is loaded whole
// on this thread, as piped text is (no colours removed, within the memory budget).
int load_packed(LoadProgress progress) {
  FileHandle file = std::move(job->file);
  const Compression packed = job->packed;
  job->show = progress;
  job->started = loader::progress_clock();
  auto load_piped = [](int text_fd, void*) -> int {
    Job& j = *job;
    j.budget = read_budget();
    j.feed = std::make_unique<StreamFeed>(text_fd, j.budget, nullptr, nullptr,
                                          kHandOnMillis);
    j.base = reinterpret_cast<const char*>(j.feed->base);
    j.cur = list_new();
    list_set_source(j.cur, j.base);
    list_set_source(doc.lines, j.base);
    run(j);
    const bool shown = j.shown;
    load_take();
    if (last_result && shown && j_progress) j_progress(0, 0, doc.line_count);
    return last_result;
  };
  j_progress = progress;
  const int ok = load_compressed(file.fd(), packed, load_piped, nullptr);
  if (job) load_stop();  // nothing could be started
  return ok;
}

int load_start(int64_t first_lines, LoadProgress progress) {
  if (!make_job()) return 0;
  if (job->packed != Compression::kNone) return load_packed(progress);
  Job& j = *job;
  if (!stop_registered) stop_registered = std::atexit(stop_at_exit) == 0;
  try {
    j.thread = std::thread([&j] { run(j); });
  } catch (const std::system_error&) {
    run(j);  // no thread to be had: loaded here, whole
  }

  const size_t total = j.size;
  const int64_t start = loader::progress_clock();
  int64_t last_draw = 0;
  bool shown = false;
  int64_t seen = 0, seen_at = real_micros();
  for (;;) {
    load_take();
    if (!job || doc.lines->count >= first_lines) break;
    // Input that stops coming for a moment is browsed as far as it came.
    if (doc.lines->count != seen) {
      seen = doc.lines->count;
      seen_at = real_micros();
    } else if (seen > 0 && real_micros() - seen_at >= kStallMicros) {
      break;
    }
    const int64_t now = loader::progress_clock();
    if (progress && now - start >= kBarDelayMicros && (!shown || now - last_draw >= kBarIntervalMicros)) {
      progress(job->done.load(std::memory_order_relaxed), job->size,
               job->lines.load(std::memory_order_relaxed));
      shown = true;
      last_draw = now;
    }
    wait_a_little();
  }
  if (!job) {
    if (last_result == 0) {
      doc.load_note.clear();
      return 0;
    }
    if (shown) progress(total, total, doc.line_count);
  }
  return 1;
}

bool load_take() {
  if (!job) return false;
  bool finished;
  {
    std::lock_guard<std::mutex> lock(job->mu);
    finished = job->finished;
  }
  const bool came = take_lists(*job, finished);
  doc.line_count = doc.lines->count;
  if (finished) finish_job(false);
  return came || finished;
}

bool load_running() { return job != nullptr; }

int64_t load_changed_from() { return std::exchange(changed_from, 0); }

bool load_ended_whole() { return job == nullptr && last_result == 1; }

bool load_wait(int64_t n, bool (*give_up)()) {
  for (;;) {
    load_take();
    if (!job || doc.lines->count >= n) return true;
    if (give_up && give_up()) return false;
    wait_a_little();
  }
}

void load_stop() {
  if (!job) return;
  job->stop = true;
  if (job->feed) job->feed->abandon();
  finish_job(true);
}

int load_file(LoadProgress progress) {
  if (!make_job()) return 0;
  if (job->packed != Compression::kNone) return load_packed(progress);
  Job& j = *job;
  j.show = progress;
  j.started = loader::progress_clock();
  run(j);
  const bool shown = j.shown;
  const size_t total = j.size;
  load_take();
  doc.load_note.clear();
  if (last_result && shown) progress(total, total, doc.line_count);
  return last_result;
}

void loader_reset() {
  load_stop();
  follow_file_reset();
  document_reset();
  last_result = 1;
  loader::copies_until_failure = -1;
  loader::progress_clock = clock_micros;
  loader::report_every = size_t{4} << 20;
  loader::parallel_parts = 0;
  loader::steal_chunk_bytes = 0;
  loader::avx2_off = false;
  loader::stdin_fd = 0;
  loader::read_budget = 0;
}
