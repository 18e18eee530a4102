// The parallel loader: a big file's lines in chunks that threads take in turn from a shared
// cursor (a thread that is slowed takes fewer), joined in file order; a chunk whose start the
// guess got wrong is loaded again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "containers/list.h"
#include "core/fatal.h"
#include "loader/bytes.h"
#include "loader/internal.h"

namespace loader {

size_t steal_chunk_bytes = 0;

namespace {

constexpr int64_t kTickMillis = 10;
constexpr size_t kBoundarySearch = size_t{64} << 10;
// The chunks: a share of what is left for each thread several times over, within these bounds
// (big ones first, then smaller ones, so that the threads end close together).
constexpr size_t kMinChunk = size_t{2} << 20;
constexpr size_t kMaxChunk = size_t{16} << 20;
constexpr size_t kSharesPerThread = 3;
// How far ahead of the chunk taken last the file's bytes are asked for, in file order (a cold
// file is then read in one stream while the threads work).
constexpr size_t kAheadBytes = size_t{64} << 20;
// The room for records and owned texts taken before the threads start: records for this many
// bytes a line (a line of a log or of text is seldom shorter), texts for this share of the
// bytes (lines copied to expand tabs or drop blanks); a chunk that needs more takes its own.
constexpr size_t kPoolLineBytes = 40;
constexpr size_t kPoolTextShare = 2;

// One chunk of whole lines, [from, to), and what loading it gave.
struct Chunk {
  size_t from = 0, to = 0;
  size_t avail = 0;  // the bytes its feed gives: to, or the whole input for the last chunk
  List* list = nullptr;
  State start, end;  // the rules' state it was loaded from, and at its end
  RangeEnd result = RangeEnd::kEnd;
  size_t index = 0;  // its place in file order
  bool loaded = false;
  bool released = false;  // its read pages were given back
  // Why loading it failed ("" when it did not); the joining thread ends the program with it.
  char failure[sizeof(HandedOnFailure::message)] = {};
  size_t reported = 0;  // the bytes of it told to the shared count
  ~Chunk() {
    if (list) list_free(list);
  }
};

bool same_state(const State& a, const State& b) {
  return a.cut_pending == b.cut_pending && a.underline_mode == b.underline_mode &&
         a.rebuilding == b.rebuilding && a.in_line == b.in_line;
}

// What the threads share: the cursor the chunks are cut at, in file order, and the chunks cut.
struct Shared {
  const unsigned char* base = nullptr;
  size_t size = 0;
  const Options* opt = nullptr;
  const ParallelHooks* hooks = nullptr;
  RecordPool* pool = nullptr;
  int threads = 1;
  std::mutex m;
  size_t cursor = 0;  // where the next chunk starts (SIZE_MAX: no chunk is left)
  size_t asked = 0;   // the bytes before this were asked for ahead
  std::deque<Chunk> chunks;
  // A chunk before this one ended the input (or found it not legal): no later one is needed.
  std::atomic<size_t> last_needed{SIZE_MAX};
  std::atomic<size_t> done{0};
  // Why a thread failed outside a chunk ("" when none did): no more chunks are taken, and the
  // joining thread ends the program with it.
  char failure[sizeof(HandedOnFailure::message)] = {};
};

bool stopped(const Shared& sh) {
  return sh.hooks && sh.hooks->stop && sh.hooks->stop->load(std::memory_order_relaxed);
}

// The next chunk in file order, cut just after a line feed; nullptr when none is left. The
// bytes up to kAheadBytes past its start are asked for once each, in file order (outside the
// lock: the advice may wait for the address space's lock).
Chunk* next_chunk(Shared& sh) {
  Chunk* c = nullptr;
  size_t ask_from = 0, ask_to = 0;
  {
    std::lock_guard<std::mutex> lock(sh.m);
    if (sh.cursor == SIZE_MAX || sh.failure[0] != '\0' ||
        sh.chunks.size() > sh.last_needed.load(std::memory_order_relaxed) || stopped(sh))
      return nullptr;
    const size_t from = sh.cursor, left = sh.size - std::min(sh.size, from);
    size_t want = steal_chunk_bytes;
    if (want == 0)
      want = std::clamp(left / (kSharesPerThread * static_cast<size_t>(sh.threads)), kMinChunk,
                        kMaxChunk);
    size_t to = SIZE_MAX;
    if (want < left) {
      to = boundary_near(sh.base, sh.size, from + want, sh.opt->seven_bit);
      if (to == 0 || to >= sh.size) to = SIZE_MAX;
    }
    c = &sh.chunks.emplace_back();
    c->index = sh.chunks.size() - 1;
    c->from = from;
    c->to = to;
    c->avail = to == SIZE_MAX ? sh.size : to;
    sh.cursor = to;
    const size_t end = std::min(sh.size, std::max(c->avail, from + kAheadBytes));
    if (end > sh.asked) {
      ask_from = std::max(sh.asked, from);
      ask_to = end;
      sh.asked = end;
    }
  }
  const ParallelHooks* h = sh.hooks;
  if (h && h->ahead && ask_to > ask_from) h->ahead(h->ctx, ask_from, ask_to);
  return c;
}

// Thrown from a chunk's progress when the load is to stop.
struct ChunkStopped {};

struct Progress {
  Shared* sh;
  Chunk* c;
};

void chunk_progress(void* ctx, size_t p) {
  auto& pr = *static_cast<Progress*>(ctx);
  if (stopped(*pr.sh)) throw ChunkStopped{};
  const size_t now = std::min(p, pr.c->avail) - pr.c->from;
  if (now > pr.c->reported) {
    pr.sh->done.fetch_add(now - pr.c->reported, std::memory_order_relaxed);
    pr.c->reported = now;
  }
}

void fail_chunk(Chunk& c, const char* message) {
  std::snprintf(c.failure, sizeof c.failure, "%s", message);
}

// Loads the chunk from the state start; a failure on the way (memory ran out) is kept in the
// chunk, never ends the program from here, whichever thread this runs on. Its read pages are
// given back after it (when the hooks ask for that).
void load_chunk(Shared& sh, Chunk& c, State start) {
  if (c.list) list_free(c.list);
  c.list = list_new();
  list_set_source(c.list, reinterpret_cast<const char*>(sh.base));
  list_draw_from(c.list, sh.pool);
  c.failure[0] = '\0';
  c.loaded = true;
  c.start = start;
  const ParallelHooks* h = sh.hooks;
  FailuresHandedOn hand_on;
  try {
    BlockFeed feed(reinterpret_cast<const char*>(sh.base), c.avail);
    Progress pr{&sh, &c};
    Hooks hooks{chunk_progress, &pr, h ? h->every : size_t{4} << 20};
    c.result = load_range(feed, c.from, c.to, start, c.list, *sh.opt, &hooks);
    c.end = start;
    chunk_progress(&pr, c.avail);
    if (h && h->release && !c.released) {
      c.released = true;
      const size_t a = (c.from + h->page - 1) / h->page * h->page, b = c.avail / h->page * h->page;
      if (b > a) h->release(h->ctx, a, b);
    }
  } catch (const ChunkStopped&) {
    c.result = RangeEnd::kEnd;
  } catch (const OutOfStringSpace&) {
    fail_chunk(c, "Out of String Space");
  } catch (const std::bad_alloc&) {
    fail_chunk(c, "Out of String Space");
  } catch (const HandedOnFailure& f) {
    fail_chunk(c, f.message);
  }
  if (c.failure[0] == '\0' && c.result != RangeEnd::kBoundary) {
    size_t was = sh.last_needed.load(std::memory_order_relaxed);
    while (c.index < was && !sh.last_needed.compare_exchange_weak(was, c.index)) {
    }
  }
}

}  // namespace

// A place to cut the input near at: just after a line feed (every line feed ends a piece, so a
// piece starts there), preferably one that ends a short plain line, after which no cut line
// carries on (the guess for the next part is then right unless underlining carries on). A byte
// with bit 7 is plain unless bit 7 is cleared: read as UTF-8 or not, no character takes more
// columns than it has bytes.
size_t boundary_near(const unsigned char* s, size_t size, size_t at, bool seven_bit) {
  size_t first = 0;
  for (size_t p = at; p < size && p < at + kBoundarySearch;) {
    const void* hit = std::memchr(s + p, '\n', size - p);
    if (!hit) break;
    size_t lf = static_cast<size_t>(static_cast<const unsigned char*>(hit) - s);
    if (first == 0) first = lf + 1;
    // The line before it: 1 to 78 printable bytes, not all blank, then LF or CR LF.
    size_t end = lf > 0 && s[lf - 1] == '\r' ? lf - 1 : lf;
    bool plain = true, blank = true;
    size_t k = end;
    while (k > 0 && end - k < kColumnBudget - 2 && s[k - 1] != '\n') {
      unsigned c = s[--k];
      if (c < 0x20 || c == 0x7F || (c > 0x7F && seven_bit)) plain = false;
      if (c != ' ') blank = false;
    }
    bool short_line = k == 0 || s[k - 1] == '\n';
    if (plain && !blank && short_line && end > k) return lf + 1;
    p = lf + 1;
  }
  return first;
}

int load_parallel(const char* data, size_t size, List* list, const Options& opt, int parts,
                  const ParallelHooks* hooks, size_t from, State st, LoadedEnd* end) {
  list_set_source(list, data);
  Shared sh;
  sh.base = reinterpret_cast<const unsigned char*>(data);
  sh.size = size;
  sh.opt = &opt;
  sh.hooks = hooks;
  sh.threads = std::max(1, parts);
  sh.cursor = from;
  sh.asked = from;
  // The records' room in one mapping, so that no thread maps memory while the others fault.
  const size_t bytes = size - std::min(size, from);
  std::unique_ptr<RecordPool> pool =
      record_pool_new(static_cast<int64_t>(bytes / kPoolLineBytes), bytes / kPoolTextShare);
  sh.pool = pool.get();

  // Each thread takes the next chunk as it is free; only the first chunk begins on a state
  // known, the others on the guess of a fresh start: no cut line, no underlining.
  // The threads begin together once all are there, each with its heap set up: making a thread
  // and its heap maps memory, which would stop the page faults of those already at work.
  std::mutex m;
  std::condition_variable all_done, go;
  int finished = 0, started = 0;
  bool going = false;
  auto work = [&] {
    while (Chunk* c = next_chunk(sh))
      load_chunk(sh, *c, c->index == 0 ? st : State{});
  };
  auto run = [&] {
    // Memory that runs out on the way never ends the program from here: the joining thread
    // does, once all are done.
    FailuresHandedOn hand_on;
    const char* failed = nullptr;
    HandedOnFailure f{};
    try {
      list_free(list_new());
      {
        std::unique_lock<std::mutex> lock(m);
        go.wait(lock, [&] { return going; });
      }
      work();
    } catch (const std::bad_alloc&) {
      failed = "Out of String Space";
    } catch (const HandedOnFailure& e) {
      f = e;
      failed = f.message;
    }
    if (failed) {
      std::lock_guard<std::mutex> lock(sh.m);
      if (sh.failure[0] == '\0') std::snprintf(sh.failure, sizeof sh.failure, "%s", failed);
    }
    std::lock_guard<std::mutex> lock(m);
    ++finished;
    all_done.notify_one();
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < sh.threads; ++i) {
    try {
      threads.emplace_back(run);
      ++started;
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there share the work
    }
  }
  {
    std::lock_guard<std::mutex> lock(m);
    going = true;
    go.notify_all();
  }
  if (started == 0) work();
  {
    std::unique_lock<std::mutex> lock(m);
    while (!all_done.wait_for(lock, std::chrono::milliseconds(kTickMillis),
                              [&] { return finished == started; })) {
      if (!hooks || !hooks->tick) continue;
      lock.unlock();
      hooks->tick(hooks->ctx, from + sh.done.load(std::memory_order_relaxed));
      lock.lock();
    }
  }
  for (std::thread& t : threads)
    t.join();
  if (sh.failure[0] != '\0') fatal_error(sh.failure);

  // In file order: a chunk whose start state differs from the guess is loaded again, one not
  // loaded (a chunk before it ended early on the guess) is loaded now; the first chunk that
  // ends the input (or finds it not legal) is the last one used.
  State at = st;
  int ok = 1;
  size_t used = 0;
  for (size_t i = 0;; ++i) {
    Chunk* c = i < sh.chunks.size() ? &sh.chunks[i] : nullptr;
    if (!c) {
      sh.last_needed.store(SIZE_MAX, std::memory_order_relaxed);
      c = next_chunk(sh);
      if (!c) break;  // stopped
    }
    if (!c->loaded) {
      if (stopped(sh)) break;
      load_chunk(sh, *c, at);
    } else if (i > 0 && !same_state(at, State{})) {
      load_chunk(sh, *c, at);
    }
    if (c->failure[0] != '\0') fatal_error(c->failure);
    ++used;
    if (c->result != RangeEnd::kBoundary) {
      ok = c->result == RangeEnd::kNotLegal ? 0 : 1;
      if (end && ok && !stopped(sh)) *end = LoadedEnd{size, c->from, c->start};
      break;
    }
    at = c->end;
  }

  // The chunks' lines join the list: it takes over their records as they are.
  for (size_t i = 0; i < used; ++i) {
    list_splice(list, sh.chunks[i].list);
  }
  list_set_source(list, data);
  list_keep_pool(list, pool.get());
  return ok;
}

}  // namespace loader
