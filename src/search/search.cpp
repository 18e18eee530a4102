// The scan of the main buffer for the first line that matches a pattern.
//
// Every line is judged by one method: its searched copy (the text, or for a marked line the
// text without "_" and backspace), the first block at its leftmost occurrence, each later text
// block at its leftmost occurrence after the previous one. Most lines are views of the file's
// bytes, so long runs of them are not visited one by one: the rarest block of the pattern is
// looked for in the run's bytes as a whole, and only a line that holds an occurrence is judged
// by the method. Owned texts and marked lines are judged one by one, in order. Past the first
// few MiB the rest of the buffer is shared out, a chunk of lines at a time, among threads; the
// first match in file order wins.
#include "search/search.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "platform/cpus.h"
#include "platform/mapping.h"
#include "search/matcher.h"
#include "search/passed_pages.h"
#include "search/scan_line.h"
#include "search/shares.h"
#include "text/sgr.h"
#include "text/utf8.h"

// Bytes of spans scanned on the calling thread before the rest is shared out: a hit near the
// top (search-and-mark goes from hit to hit) costs no threads.
constexpr int64_t kSearchAloneBytes = int64_t{8} << 20;

int64_t search_alone_bytes = kSearchAloneBytes;
void (*search_candidate_hook)(int64_t line) = nullptr;

bool prepare_scan(const BlockList& blocks, PreparedPattern& pattern, SpanNeedle& needle,
                  const char*& source) {
  pattern_prepare(pattern, blocks);
  const std::string& first = blocks.blocks[0];
  source = doc.lines->source;
  // A block with a line feed could take in the line feed a view line adds; such blocks
  // (never made by the prompt) are matched line by line.
  // Lines that hold colour sequences match only without them: no line is matched through its
  // bytes then.
  const bool spans = source && !doc.colours && !first.empty() &&
                     first.find('\n') == std::string::npos;
  if (spans) span_needle_prepare(needle, first);
  return spans;
}

LineMatch match_searched_copy(const PreparedPattern& pattern, ListItem item, size_t first_at,
                              LineBuffer& buf, std::string& copy) {
  std::string_view text = item_text(item, buf);
  if (item_flag(item)) {
    copy_without_underlining(text, copy);
    text = copy;
  }
  // Colour sequences take no part in a match (nor in the characters counted).
  if (text::may_hold_sgr(text)) {
    copy = text::without_sgr(text);
    text = copy;
  }
  LineMatch r = match_line(pattern, text, first_at);
  if (!r.matched) return r;
  // Positions count characters (a character with its marks is one), not bytes.
  if (text::bytes_are_chars(text, utf8_text())) return r;
  const std::vector<size_t> starts = text::cluster_starts(text, utf8_text());
  const size_t from = static_cast<size_t>(r.start);
  const size_t first = text::cluster_index(starts, from);
  const size_t last =
      text::cluster_index(starts, from + static_cast<size_t>(std::max<int64_t>(r.length, 1)) - 1);
  r.start = static_cast<int64_t>(first);
  r.length = static_cast<int64_t>(last - first + 1);
  return r;
}

bool match_item(const PreparedPattern& pattern, ListItem item, int64_t line, size_t first_at,
                LineBuffer& buf, std::string& copy, ScanResult& result) {
  LineMatch r = match_searched_copy(pattern, item, first_at, buf, copy);
  if (!r.first_found) return false;
  if (!r.matched) {
    result.first_block_only = true;
    return false;
  }
  result.hit = SearchHit{line, r.start, r.length};
  return true;
}

namespace {
// The rest is shared out only when there are at least this many chunks of lines left.
constexpr size_t kMinParallelUnits = 3;

// What a stretch of lines gave: the first line that matched, and whether a line before it (or
// any, without a match) matched the first block only.
struct Verdict {
  bool found = false;
  int64_t number = 0;  // the item's number in the list
  int64_t start = 0, length = 1;
  bool partial = false;
};

// Takes a stretch's verdict w into v, as the stretches are looked at in order of preference:
// its word on the first block, and its match; true when it had one (the rest need not be looked
// at).
bool take_verdict(Verdict& v, const Verdict& w) {
  v.partial = v.partial || w.partial;
  if (!w.found) return false;
  v.found = true;
  v.number = w.number;
  v.start = w.start;
  v.length = w.length;
  return true;
}

// The pattern made ready once, shared (read only) by every thread of a search.
struct Plan {
  PreparedPattern pattern;
  SpanNeedle needle;     // the block the spans are scanned for
  bool needle_is_first;  // it is the first block
  // Otherwise the first block too, looked for in a span with no match: a line that holds it
  // (and so fails) puts the hit back when no line matches.
  SpanNeedle first;
  bool track_first = false;
  const char* source = nullptr;
  bool spans = false;
};

void plan_for(Plan& plan, const BlockList& blocks) {
  pattern_prepare(plan.pattern, blocks);
  // The rarest text block: a line that matches holds every one of them.
  size_t pick = 0;
  for (size_t k = 1; k < blocks.blocks.size(); ++k)
    if (!plan.pattern.wildcard[k] && !blocks.blocks[k].empty() &&
        block_commonness(blocks.blocks[k]) < block_commonness(blocks.blocks[pick]))
      pick = k;
  const std::string& b = blocks.blocks[pick];
  plan.needle_is_first = pick == 0;
  plan.source = doc.lines->source;
  // A block with a line feed could take in the line feed a view line adds; such blocks
  // (never made by the prompt) are matched line by line.
  plan.spans = plan.source && !doc.colours && !b.empty() &&
               b.find('\n') == std::string::npos;
  if (plan.spans) span_needle_prepare(plan.needle, b);
  const std::string& f = blocks.blocks[0];
  plan.track_first = plan.spans && pick != 0 && !f.empty() && f.find('\n') == std::string::npos;
  if (plan.track_first) span_needle_prepare(plan.first, f);
}

// One thread's scan of stretches of the list.
class Scanner {
 public:
  // shared: one of several threads scanning at once.
  explicit Scanner(const Plan& plan, bool shared = false) : plan_(plan), shared_(shared) {
    copy_.reserve(sizeof(LineBuffer));
  }

  // Judges the items numbered from to to (their records in recs), in order; true on a match.
  // bytes counts the span bytes looked at.
  bool scan(int64_t from, const uint64_t* recs, int64_t k, Verdict& v, int64_t& bytes) {
    int64_t lo = -1, hi = -1;  // the span bytes read
    const bool found = scan_spans(from, recs, k, v, bytes, lo, hi);
    // The next scan goes on from this match (search-and-mark's next pass): short spans again,
    // or every match would cost the gathering of a long span of lines after it.
    if (found) span_lines_ = kFirstRunLines;
    if (lo >= 0) {
      held_lo_ = held_lo_ < 0 ? lo : std::min(held_lo_, lo);
      held_hi_ = std::max(held_hi_, hi);
    }
    if (!holding_) give_back();
    return found;
  }

  // While held, the pages scans read are kept until give_back (a chunk scanned on from match
  // to match gives its pages back once).
  void hold() { holding_ = true; }
  // The pages read go back behind the scan: on the searching thread through the stretch that
  // carries over between searches, on a helper thread a chunk at a time.
  void give_back() {
    holding_ = false;
    if (held_lo_ < 0) return;
    if (shared_)
      mapping_release(plan_.source + held_lo_, plan_.source + held_hi_);
    else
      scan_passed(plan_.source + held_lo_, plan_.source + held_hi_);
    held_lo_ = held_hi_ = -1;
  }

 private:
  bool scan_spans(int64_t from, const uint64_t* recs, int64_t k, Verdict& v, int64_t& bytes,
                  int64_t& lo, int64_t& hi) {
    int64_t i = 0;
    while (i < k) {
      if (!plan_.spans || !record_is_plain_view(recs[i])) {
        if (plan_.spans && !(recs[i] & (list_bits::kOwned | list_bits::kNumber))) {
          // A marked view is judged by its text, read from the file's bytes: they go back too.
          const int64_t at = record_view_offset(recs[i]);
          lo = lo < 0 ? at : std::min(lo, at);
          hi = std::max(hi, at + record_view_length(recs[i]));
        }
        if (judge(from + i, kNoPosition, v)) return true;
        ++i;
        continue;
      }
      // A span of view lines whose bytes go forwards without overlapping, so that an offset
      // belongs to at most one line of it.
      // The first spans are short, each later one twice as long: search-and-mark goes from
      // hit to hit, and gathering a whole chunk of lines for a hit on the first would cost a
      // pass over the chunk per hit.
      int64_t j = i;
      const int64_t begin = record_view_offset(recs[i]);
      int64_t end = begin + record_view_length(recs[i]);
      const int64_t last = std::min(k, i + span_lines_) - 1;
      span_lines_ = std::min(span_lines_ * 2, kRunLines);
      while (j < last && record_is_plain_view(recs[j + 1]) &&
             record_view_offset(recs[j + 1]) >= end) {
        ++j;
        end = record_view_offset(recs[j]) + record_view_length(recs[j]);
      }
      bytes += end - begin;
      lo = lo < 0 ? begin : std::min(lo, begin);
      hi = std::max(hi, end);
      if (scan_span(from, recs, i, j, begin, end, v)) return true;
      if (plan_.track_first && !v.partial && holds(plan_.first, recs, i, j, begin, end))
        v.partial = true;
      i = j + 1;
    }
    return false;
  }

  // Looks for the needle in the bytes of lines i..j. An occurrence inside one line's text makes
  // that line a candidate; one that runs over a line's end belongs to no line.
  bool scan_span(int64_t from, const uint64_t* recs, int64_t i, int64_t j, int64_t begin,
                 int64_t end, Verdict& v) {
    const size_t m = plan_.needle.block.size();
    size_t pos = static_cast<size_t>(begin);
    int64_t t = i;
    for (;;) {
      const size_t h = span_find(plan_.needle, plan_.source, static_cast<size_t>(end), pos);
      if (h == kNoPosition) return false;
      t = line_holding(recs, t, j, static_cast<int64_t>(h));
      const int64_t off = record_view_offset(recs[t]);
      // The scan started at or before the line's first byte: this is the leftmost occurrence
      // in the line, and if it runs over the line's end, so does every later one.
      if (static_cast<int64_t>(h + m) <= off + raw_length(recs[t])) {
        if (search_candidate_hook) search_candidate_hook(from + t);
        if (judge(from + t, plan_.needle_is_first ? h - static_cast<size_t>(off) : kNoPosition, v))
          return true;
      }
      // A line that failed is not tried again at a later occurrence.
      if (t >= j) return false;
      pos = static_cast<size_t>(record_view_offset(recs[++t]));
    }
  }

  // True when a line of i..j holds an occurrence of the needle inside its text.
  bool holds(const SpanNeedle& needle, const uint64_t* recs, int64_t i, int64_t j, int64_t begin,
             int64_t end) const {
    const size_t m = needle.block.size();
    size_t pos = static_cast<size_t>(begin);
    int64_t t = i;
    for (;;) {
      const size_t h = span_find(needle, plan_.source, static_cast<size_t>(end), pos);
      if (h == kNoPosition) return false;
      t = line_holding(recs, t, j, static_cast<int64_t>(h));
      if (static_cast<int64_t>(h + m) <= record_view_offset(recs[t]) + raw_length(recs[t]))
        return true;
      if (t >= j) return false;
      pos = static_cast<size_t>(record_view_offset(recs[++t]));
    }
  }

  // The text's length without the file's line feed a view may end with.
  int64_t raw_length(uint64_t r) const {
    const int64_t len = record_view_length(r);
    if (record_adds_lf(r) || len == 0) return len;
    return plan_.source[record_view_offset(r) + len - 1] == '\n' ? len - 1 : len;
  }

  // The last line from t to j whose bytes begin at or before at. Hits tend to be near each
  // other, so a few lines are stepped over before a binary search.
  static int64_t line_holding(const uint64_t* recs, int64_t t, int64_t j, int64_t at) {
    constexpr int kSteps = 8;
    for (int s = 0; s < kSteps; ++s) {
      if (t >= j || record_view_offset(recs[t + 1]) > at) return t;
      ++t;
    }
    const uint64_t* hi = std::upper_bound(recs + t, recs + j + 1, at, [](int64_t a, uint64_t r) {
      return a < record_view_offset(r);
    });
    return (hi - recs) - 1;
  }

  // Matches the item numbered n by the method; true on a full match, which goes into v.
  // first_at is where the first block's leftmost occurrence begins, when the scan knows it.
  bool judge(int64_t n, size_t first_at, Verdict& v) {
    LineMatch r =
        match_searched_copy(plan_.pattern, list_item_at(doc.lines, n), first_at, buf_, copy_);
    if (!r.first_found) return false;
    if (!r.matched) {
      v.partial = true;
      return false;
    }
    v.found = true;
    v.number = n;
    v.start = r.start;
    v.length = r.length;
    return true;
  }

  const Plan& plan_;
  const bool shared_;
  int64_t span_lines_ = kFirstRunLines;  // the most lines the next span gathers
  bool holding_ = false;
  int64_t held_lo_ = -1, held_hi_ = -1;  // the span bytes read and not yet given back
  std::string copy_;  // the searched copy of a marked line
  LineBuffer buf_;
};

// The chunks of lines from item from to item last: where each starts and its records.
struct Unit {
  int64_t from;
  const uint64_t* recs;
  int64_t k;
};

// The first match among the units, shared out among threads that take them in order; a unit
// after one with a match is not looked at.
Verdict scan_shared(const Plan& plan, const std::vector<Unit>& units) {
  std::vector<Verdict> verdicts(units.size());
  std::atomic<size_t> next{0};
  std::atomic<size_t> first_found{units.size()};
  auto work = [&](bool) {
    Scanner sc(plan, true);
    int64_t bytes = 0;
    for (;;) {
      const size_t u = next.fetch_add(1);
      if (u >= units.size() || u > first_found.load()) return;
      if (!sc.scan(units[u].from, units[u].recs, units[u].k, verdicts[u], bytes)) continue;
      size_t f = first_found.load();
      while (u < f && !first_found.compare_exchange_weak(f, u)) {
      }
    }
  };
  // Workers that take the units in order, as many as there are processors (or units).
  const size_t workers = std::min(static_cast<size_t>(usable_cpus()), units.size());
  run_shares(workers, [&](size_t) { work(workers > 1); });
  // Every unit before the first with a match was looked at (they are taken in order).
  Verdict v;
  for (size_t u = 0; u < units.size(); ++u)
    if (take_verdict(v, verdicts[u])) break;
  return v;
}

// The last match among the units, shared out among threads that take them from the end; a unit
// before one with a match is not looked at. A unit's last match is found by scanning on from
// each match found in it.
Verdict scan_shared_last(const Plan& plan, const std::vector<Unit>& units) {
  const size_t n = units.size();
  std::vector<Verdict> verdicts(n);
  std::atomic<size_t> taken{0};
  std::atomic<size_t> last_found{0};  // one past the highest unit with a match, 0 for none
  auto work = [&](bool) {
    Scanner sc(plan, true);
    int64_t bytes = 0;
    for (;;) {
      const size_t t = taken.fetch_add(1);
      if (t >= n) return;
      const size_t u = n - 1 - t;
      if (u + 1 < last_found.load()) return;
      const Unit& unit = units[u];
      Verdict& v = verdicts[u];
      int64_t i = 0;
      sc.hold();
      while (i < unit.k) {
        Verdict w;
        if (!sc.scan(unit.from + i, unit.recs + i, unit.k - i, w, bytes)) {
          v.partial = v.partial || w.partial;
          break;
        }
        v.found = true;
        v.number = w.number;
        v.start = w.start;
        v.length = w.length;
        i = w.number - unit.from + 1;
      }
      sc.give_back();
      if (!v.found) continue;
      size_t f = last_found.load();
      while (u + 1 > f && !last_found.compare_exchange_weak(f, u + 1)) {
      }
    }
  };
  const size_t workers = std::min(static_cast<size_t>(usable_cpus()), n);
  run_shares(workers, [&](size_t) { work(workers > 1); });
  // Every unit after the last with a match was looked at (they are taken from the end).
  Verdict v;
  for (size_t u = n; u-- > 0;)
    if (take_verdict(v, verdicts[u])) break;
  return v;
}

// The plan of the last search and the blocks it was made for.
struct PlanCache {
  bool ready = false;
  std::vector<std::string> blocks;
  Plan plan;
};
PlanCache plan_cache;

// The plan for the blocks: search-and-mark searches again after every hit, so the plan is made
// once for its blocks.
const Plan& plan_of(const BlockList& blocks) {
  if (!plan_cache.ready || plan_cache.blocks != blocks.blocks ||
      plan_cache.plan.source != doc.lines->source) {
    plan_cache.plan = Plan{};
    plan_for(plan_cache.plan, blocks);
    plan_cache.blocks = blocks.blocks;
    plan_cache.ready = true;
  }
  return plan_cache.plan;
}

// The chunks of lines of the items numbered from to last, for scans shared out among threads.
std::vector<Unit> units_of(int64_t from, int64_t last) {
  std::vector<Unit> units;
  for (int64_t m = from; m <= last;) {
    const uint64_t* recs;
    const int64_t k = std::min(list_records_at(doc.lines, m, &recs), last - m + 1);
    if (k <= 0) break;
    units.push_back(Unit{m, recs, k});
    m += k;
  }
  return units;
}

// The first match in the items numbered from to last.
Verdict scan_items(const Plan& plan, int64_t from, int64_t last) {
  Verdict v;
  Scanner sc(plan);
  int64_t bytes = 0, n = from;
  while (n <= last && bytes < search_alone_bytes) {
    const uint64_t* recs;
    const int64_t k = std::min(list_records_at(doc.lines, n, &recs), last - n + 1);
    if (k <= 0) return v;
    if (sc.scan(n, recs, k, v, bytes)) return v;
    n += k;
  }
  const std::vector<Unit> units = units_of(n, last);
  if (units.size() < kMinParallelUnits || usable_cpus() < 2) {
    for (const Unit& u : units)
      if (sc.scan(u.from, u.recs, u.k, v, bytes)) return v;
    return v;
  }
  const bool partial = v.partial;
  v = scan_shared(plan, units);
  v.partial = v.partial || partial;
  return v;
}
}  // namespace

ScanResult search_lines(const BlockList& blocks, int64_t from_line) {
  if (blocks.blocks.empty() || !doc.lines) return {};
  const int64_t last = std::min(doc.line_count, doc.lines->count);
  ListItem item = list_item_at(doc.lines, from_line);
  if (!item || from_line > last) return {};
  // Line numbers and item numbers differ by a constant (both count from the first line).
  const int64_t from = item_number(item), shift = from - from_line;
  Verdict v = scan_items(plan_of(blocks), from, last + shift);
  if (v.found) return {SearchHit{v.number - shift, v.start, v.length}, false};
  return {std::nullopt, v.partial};
}

namespace {
// What a chunk of lines gave a scan for every match: the matches in order, the texts prepared
// for them (one after another in texts, ends[k] closing match k's), and whether a line after
// the last match (or any, without one) held the first block only.
struct UnitHits {
  std::vector<Verdict> hits;
  std::string texts;
  std::vector<size_t> ends;
  bool partial = false;
};

// Every match of a unit, in order, each with its text prepared.
void unit_hits(Scanner& sc, const Unit& unit, int64_t shift, const PrepareHit& prepare,
               std::string& scratch, UnitHits& out) {
  int64_t i = 0, bytes = 0;
  sc.hold();
  while (i < unit.k) {
    Verdict w;
    if (!sc.scan(unit.from + i, unit.recs + i, unit.k - i, w, bytes)) {
      out.partial = w.partial;
      break;
    }
    out.hits.push_back(w);
    scratch.clear();
    prepare(SearchHit{w.number - shift, w.start, w.length}, list_item_at(doc.lines, w.number),
            scratch);
    out.texts += scratch;
    out.ends.push_back(out.texts.size());
    i = w.number - unit.from + 1;
  }
  sc.give_back();
}

// A round of a scan for every match: enough chunks for every thread, of few enough lines that
// the texts prepared in a round cost little memory.
constexpr size_t kUnitsPerThread = 2;
constexpr int64_t kEachUnitLines = 16384;
}  // namespace

bool search_lines_each(const BlockList& blocks, int64_t from_line, const PrepareHit& prepare,
                       const TakeHit& take) {
  if (blocks.blocks.empty() || !doc.lines) return false;
  const int64_t last = std::min(doc.line_count, doc.lines->count);
  ListItem item = list_item_at(doc.lines, from_line);
  if (!item || from_line > last) return false;
  const int64_t from = item_number(item), shift = from - from_line;
  const Plan& plan = plan_of(blocks);
  const int threads = std::max(1, usable_cpus());
  bool partial = false;  // a line after the last match held the first block only
  // What the units of a round gave; kept from round to round, so that their memory is reused.
  std::vector<UnitHits> found(kUnitsPerThread * static_cast<size_t>(threads));
  for (int64_t n = from; n <= last + shift;) {
    // A round: the next units, their matches found and their texts prepared at once, then
    // taken in file order. The units of a round are found when the round begins, after the
    // takes of the last one.
    std::vector<Unit> units;
    for (size_t u = 0; u < kUnitsPerThread * static_cast<size_t>(threads) && n <= last + shift;
         ++u) {
      const uint64_t* recs;
      const int64_t k = std::min({list_records_at(doc.lines, n, &recs), last + shift - n + 1,
                                  kEachUnitLines});
      if (k <= 0) break;
      units.push_back(Unit{n, recs, k});
      n += k;
    }
    if (units.empty()) break;
    for (UnitHits& f : found) {
      f.hits.clear();
      f.texts.clear();
      f.ends.clear();
      f.partial = false;
    }
    std::atomic<size_t> next{0};
    auto work = [&](bool shared) {
      Scanner sc(plan, shared);
      std::string scratch;
      for (;;) {
        const size_t u = next.fetch_add(1);
        if (u >= units.size()) return;
        unit_hits(sc, units[u], shift, prepare, scratch, found[u]);
      }
    };
    const size_t workers = std::min(static_cast<size_t>(threads), units.size());
    run_shares(workers, [&](size_t) { work(workers > 1); });
    for (size_t u = 0; u < units.size(); ++u) {
      const UnitHits& f = found[u];
      if (!f.hits.empty()) partial = false;
      size_t begin = 0;
      for (size_t k = 0; k < f.hits.size(); ++k) {
        const Verdict& v = f.hits[k];
        take(SearchHit{v.number - shift, v.start, v.length},
             std::string_view(f.texts).substr(begin, f.ends[k] - begin));
        begin = f.ends[k];
      }
      partial = partial || f.partial;
    }
  }
  return partial;
}

ScanResult search_lines_last(const BlockList& blocks, int64_t first_line, int64_t last_line) {
  if (blocks.blocks.empty() || !doc.lines || first_line > last_line) return {};
  ListItem item = list_item_at(doc.lines, first_line);
  if (!item) return {};
  const int64_t from = item_number(item), shift = from - first_line;
  const Plan& plan = plan_of(blocks);
  const std::vector<Unit> units = units_of(from, last_line + shift);
  Verdict v;
  if (units.size() < kMinParallelUnits || usable_cpus() < 2) {
    // One thread: the units from the end, each scanned on from its matches.
    Scanner sc(plan);
    int64_t bytes = 0;
    for (size_t u = units.size(); u-- > 0 && !v.found;) {
      int64_t i = 0;
      sc.hold();
      while (i < units[u].k) {
        Verdict w;
        if (!sc.scan(units[u].from + i, units[u].recs + i, units[u].k - i, w, bytes)) {
          v.partial = v.partial || w.partial;
          break;
        }
        v = w;
        i = w.number - units[u].from + 1;
      }
      sc.give_back();
    }
  } else {
    v = scan_shared_last(plan, units);
  }
  if (v.found) return {SearchHit{v.number - shift, v.start, v.length}, false};
  return {std::nullopt, v.partial};
}

std::optional<size_t> find_block(std::string_view text, std::string_view block) {
  HorspoolBlock h;
  horspool_prepare(h, block);
  size_t p = horspool_find(h, text);
  if (p == kNoPosition) return std::nullopt;
  return p;
}

void search_reset() {
  search_candidate_hook = nullptr;
  search_state = SearchState{};
  scan_passed_reset();
  plan_cache = PlanCache{};
  search_alone_bytes = kSearchAloneBytes;
}
