// The parallel loader: a big file's lines in stretches, each loaded on a thread of its own and
// joined in order; a stretch whose start the guess got wrong is loaded again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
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

namespace {

constexpr int64_t kTickMillis = 10;
constexpr size_t kBoundarySearch = size_t{64} << 10;
// How far ahead of its reading each part asks for the file's bytes (a cold file is then read
// in long requests while the part works).
constexpr size_t kAheadBytes = size_t{32} << 20;
// The read pages of a part are given back in strides of this many reports (each release costs
// every thread a flush of its address cache); the rest goes after the load.
constexpr size_t kReleaseReports = 4;

// One stretch of whole lines, [from, to), and what loading it gave.
struct Part {
  size_t from = 0, to = 0;
  size_t avail = 0;  // the bytes its feed gives: to, or the whole input for the last part
  List* list = nullptr;
  State end;
  RangeEnd result = RangeEnd::kEnd;
  // Why loading it failed ("" when it did not); the joining thread ends the program with it.
  char failure[sizeof(HandedOnFailure::message)] = {};
  std::atomic<size_t> done{0};
  size_t released = 0;
  size_t asked = 0;  // the bytes before this were asked for ahead of the reading
  const ParallelHooks* hooks = nullptr;
  const unsigned char* base = nullptr;
  ~Part() {
    if (list) list_free(list);
  }
};

bool same_state(const State& a, const State& b) {
  return a.cut_pending == b.cut_pending && a.underline_mode == b.underline_mode &&
         a.rebuilding == b.rebuilding && a.in_line == b.in_line;
}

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

// Asks for the bytes of the part up to kAheadBytes past p that were not asked for yet.
void read_ahead(Part& part, size_t p) {
  const ParallelHooks* h = part.hooks;
  if (!h || !h->ahead) return;
  const size_t end = std::min(part.avail, p + kAheadBytes);
  if (end > part.asked) {
    h->ahead(h->ctx, std::max(part.asked, p), end);
    part.asked = end;
  }
}

void part_progress(void* ctx, size_t p) {
  Part& part = *static_cast<Part*>(ctx);
  part.done.store(p - part.from, std::memory_order_relaxed);
  read_ahead(part, p);
  const ParallelHooks* h = part.hooks;
  if (!h || !h->release) return;
  size_t upto = p / h->page * h->page;
  if (upto >= part.released + kReleaseReports * h->every) {
    h->release(h->ctx, part.released, upto);
    part.released = upto;
  }
}

void fail_part(Part& part, const char* message) {
  std::snprintf(part.failure, sizeof part.failure, "%s", message);
}

// Loads the part; a failure on the way (memory ran out) is kept in the part, never ends the
// program from here, whichever thread this runs on.
void load_part(Part& part, const Options& opt, State start) {
  read_ahead(part, part.from);
  FailuresHandedOn hand_on;
  try {
    BlockFeed feed(reinterpret_cast<const char*>(part.base), part.avail);
    Hooks hooks{part_progress, &part, part.hooks ? part.hooks->every : size_t{4} << 20};
    part.result = load_range(feed, part.from, part.to, start, part.list, opt, &hooks);
    part.end = start;
  } catch (const OutOfStringSpace&) {
    fail_part(part, "Out of String Space");
  } catch (const std::bad_alloc&) {
    fail_part(part, "Out of String Space");
  } catch (const HandedOnFailure& f) {
    fail_part(part, f.message);
  }
}

}  // namespace

int load_parallel(const char* data, size_t size, List* list, const Options& opt, int parts,
                  const ParallelHooks* hooks) {
  const unsigned char* base = reinterpret_cast<const unsigned char*>(data);
  list_set_source(list, data);
  // The stretches: cut near equal shares, each just after a line feed.
  std::vector<std::unique_ptr<Part>> part;
  size_t from = 0;
  for (int i = 1; i <= parts; ++i) {
    size_t to =
        i == parts
            ? SIZE_MAX
            : boundary_near(base, size, size / static_cast<size_t>(parts) * static_cast<size_t>(i),
                            opt.seven_bit);
    if (to != SIZE_MAX && (to <= from || to >= size)) continue;
    auto p = std::make_unique<Part>();
    p->from = from;
    p->to = to;
    p->avail = to == SIZE_MAX ? size : to;
    p->base = base;
    p->hooks = hooks;
    if (hooks) p->released = (from + hooks->page - 1) / hooks->page * hooks->page;
    p->asked = from;
    p->list = list_new();
    list_set_source(p->list, data);
    part.push_back(std::move(p));
    from = to;
  }

  // Every part but the first begins on the guess of a fresh start: no cut line, no underlining.
  std::mutex m;
  std::condition_variable all_done;
  size_t finished = 0;
  auto run = [&](Part* pp) {
    load_part(*pp, opt, State{});
    std::lock_guard<std::mutex> lock(m);
    if (++finished == part.size()) all_done.notify_one();
  };
  std::vector<std::thread> threads;
  std::vector<Part*> inline_parts;
  for (auto& p : part) {
    Part* pp = p.get();
    try {
      threads.emplace_back(run, pp);
    } catch (const std::system_error&) {
      inline_parts.push_back(pp);  // no thread to be had: loaded here
    }
  }
  for (Part* pp : inline_parts)
    run(pp);
  {
    std::unique_lock<std::mutex> lock(m);
    while (!all_done.wait_for(lock, std::chrono::milliseconds(kTickMillis),
                              [&] { return finished == part.size(); })) {
      if (!hooks || !hooks->tick) continue;
      lock.unlock();
      size_t done = 0;
      for (auto& p : part)
        done += p->done.load(std::memory_order_relaxed);
      hooks->tick(hooks->ctx, done);
      lock.lock();
    }
  }
  for (std::thread& t : threads)
    t.join();

  // In order: a part whose start state differs from the guess is loaded again; the first part
  // that ends the input (or finds it not legal) is the last one used.
  State at{};
  int ok = 1;
  size_t used = 0;
  for (auto& p : part) {
    if (!same_state(at, State{})) {
      list_free(p->list);
      p->list = list_new();
      list_set_source(p->list, data);
      p->failure[0] = '\0';
      load_part(*p, opt, at);
    }
    if (p->failure[0] != '\0') fatal_error(p->failure);
    ++used;
    if (p->result != RangeEnd::kBoundary) {
      ok = p->result == RangeEnd::kNotLegal ? 0 : 1;
      break;
    }
    at = p->end;
  }

  // The parts' lines join the list: it takes over their records as they are.
  for (size_t i = 0; i < used; ++i)
    list_splice(list, part[i]->list);
  list_set_source(list, data);
  return ok;
}

}  // namespace loader
