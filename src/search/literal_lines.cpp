// The literal scan: the literal's places come in rising order, and a cursor walks the records
// once beside them, matching on its way every file line that holds a place or an owned text.
#include "search/literal_lines.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpus.h"
#include "search/literal_scan.h"
#include "search/shares.h"

namespace {
// A walk over the records of [n, last], a chunk at a time.
struct Cursor {
  List* list;
  int64_t n, last;
  const uint64_t* recs = nullptr;
  int64_t left = 0;  // records from recs on, n's first
  bool load() {
    if (n > last) return false;
    if (left > 0) return true;
    left = list_records_at(list, n, &recs);
    return left > 0;
  }
  uint64_t record() const { return *recs; }
  void next() {
    ++n;
    ++recs;
    --left;
  }
};

// The end of a view record's bytes, its own line feed kept.
int64_t bytes_end(uint64_t r) { return record_view_offset(r) + record_view_length(r); }

// Where the bytes of the last view record in [from, last] end (0: none there).
int64_t last_view_end(List* list, int64_t from, int64_t last) {
  for (int64_t n = last; n >= from; --n) {
    const uint64_t* r = nullptr;
    if (list_records_at(list, n, &r) <= 0) continue;
    if (record_is_plain_view(*r) || !(*r & (list_bits::kOwned | list_bits::kNumber)))
      return bytes_end(*r);
  }
  return 0;
}

bool is_view(uint64_t r) { return !(r & (list_bits::kOwned | list_bits::kNumber)); }

// Whether the literal is in the text the file line at start shows (its display lines joined,
// without line feeds and underline prefixes): a quick test before the pattern is matched.
bool shown_text_has(List* list, int64_t start, const Regex& re, std::string& text) {
  text.clear();
  LineBuffer buf;
  for (ListItem it = list_item_at(list, start); it; it = item_next(it)) {
    if (!text.empty() && !item_continues(it)) break;
    std::string_view t = item_text(it, buf);
    if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
    if (!item_flag(it)) {
      text.append(t);
    } else {
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '_' && i + 1 < t.size() && t[i + 1] == '\b') {
          ++i;
          continue;
        }
        text.push_back(t[i]);
      }
    }
    if (text.empty()) text.push_back('\n');  // an empty first line: go on to the next item
  }
  return find_literal(text, 0, re.literal, re.literal_caseless) != std::string_view::npos;
}
}  // namespace

namespace {
// all, when given, gets every file line that matches (first is then off).
RegexHit scan_alone(List* list, const Regex& re, int64_t from, int64_t last, bool first,
                    bool share, std::vector<int64_t>* all = nullptr) {
  RegexHit result;
  const int64_t end = last_view_end(list, from, last);
  const std::string_view hay(list->source, static_cast<size_t>(end));
  Cursor c{list, from, last};
  int64_t checked = 0;  // the start of the last file line matched
  std::string shown;
  // Matches the file line that item n belongs to, once; false when the scan is over. A line
  // the loader made its own is matched only when its text has the literal.
  auto check = [&](int64_t n, bool owned) {
    const int64_t start = file_line_start(list, n);
    if (start == checked) return true;
    checked = start;
    if (owned && !shown_text_has(list, start, re, shown)) return true;
    const RegexFound f = regex_line_matches(list, re, start);
    if (f == RegexFound::kNo) return true;
    result = {f, start};
    if (all && f == RegexFound::kYes) all->push_back(start);
    return f == RegexFound::kYes && !first;
  };
  size_t at = 0;
  if (c.load()) {
    // The bytes begin at the first view record.
    Cursor probe = c;
    while (probe.load() && !is_view(probe.record()))
      probe.next();
    if (probe.load()) at = static_cast<size_t>(record_view_offset(probe.record()));
  }
  for (;;) {
    size_t p = end > 0 ? find_literal(hay, at, re.literal, re.literal_caseless, share)
                       : std::string_view::npos;
    if (p == std::string_view::npos) p = static_cast<size_t>(end);
    const int64_t pos = static_cast<int64_t>(p);
    // Up to the record that holds p: owned texts and underlined lines on the way are matched
    // as they are shown. Whole runs of plain views before p are stepped over at once.
    while (c.load() && c.left > 1 && c.n + c.left - 1 <= c.last) {
      const uint64_t tail = c.recs[c.left - 1];
      if (!is_view(tail) || bytes_end(tail) > pos) break;
      uint64_t kinds = 0;
      for (int64_t i = 0; i < c.left; ++i)
        kinds |= c.recs[i];
      if (!record_is_plain_view(kinds)) break;
      c.n += c.left;
      c.recs += c.left;
      c.left = 0;
    }
    while (c.load()) {
      const uint64_t r = c.record();
      if (is_view(r) && bytes_end(r) > pos) break;
      if (!record_is_plain_view(r) && !check(c.n, true)) return result;
      c.next();
    }
    if (pos >= end || !c.load()) break;
    const uint64_t r = c.record();
    if (record_view_offset(r) > pos) {
      // Between the views (bytes the loader dropped): on from the next view.
      at = static_cast<size_t>(record_view_offset(r));
      continue;
    }
    if (!check(c.n, false)) return result;
    // On from the next file line.
    c.next();
    while (c.load() && record_continues(c.record())) {
      if (!record_is_plain_view(c.record()) && !check(c.n, true)) return result;
      c.next();
    }
    if (!c.load()) break;
    at = is_view(c.record()) ? static_cast<size_t>(record_view_offset(c.record())) : p + 1;
  }
  return result;
}

// Items scanned on the calling thread before the rest is shared out, and the least share.
constexpr int64_t kAloneItems = int64_t{1} << 18;
constexpr int64_t kMinShareItems = int64_t{1} << 20;
constexpr int kMaxThreads = 8;
}  // namespace

RegexHit literal_scan(List* list, const Regex& re, int64_t from, int64_t last, bool first,
                      bool share) {
  const int64_t items = last - from + 1;
  const int threads =
      share ? static_cast<int>(std::clamp<int64_t>(
                  std::min<int64_t>(usable_cpus(), (items - kAloneItems) / kMinShareItems), 1,
                  kMaxThreads))
            : 1;
  if (threads < 2 || !first) return scan_alone(list, re, from, last, first, share);
  // A hit close by costs no threads.
  int64_t mid = file_line_start(list, from + kAloneItems);
  if (mid <= from) mid = from + kAloneItems;
  RegexHit near = scan_alone(list, re, from, std::min(mid - 1, last), true, false);
  if (near.found != RegexFound::kNo || mid > last) return near;
  // Shares that begin at file lines; the first share's hit wins.
  std::vector<int64_t> starts;
  const int64_t share_items = (last - mid + 1) / threads + 1;
  for (int t = 0; t < threads; ++t) {
    int64_t s = t == 0 ? mid : file_line_start(list, mid + share_items * t);
    if (!starts.empty() && s <= starts.back()) continue;
    if (s > last) break;
    starts.push_back(s);
  }
  std::vector<RegexHit> hits(starts.size());
  std::atomic<size_t> first_found{starts.size()};
  auto work = [&](size_t t) {
    const int64_t to = t + 1 < starts.size() ? starts[t + 1] - 1 : last;
    if (t > first_found.load()) return;  // an earlier share has one already
    hits[t] = scan_alone(list, re, starts[t], to, true, false);
    if (hits[t].found != RegexFound::kNo) {
      size_t f = first_found.load();
      while (t < f && !first_found.compare_exchange_weak(f, t)) {
      }
    }
  };
  run_shares(starts.size(), work);
  for (const RegexHit& h : hits)
    if (h.found != RegexFound::kNo) return h;
  return {};
}

RegexFound literal_collect(List* list, const Regex& re, int64_t from, int64_t last,
                           std::vector<int64_t>& starts) {
  const int64_t items = last - from + 1;
  const int threads = static_cast<int>(std::clamp<int64_t>(
      std::min<int64_t>(usable_cpus(), items / kMinShareItems), 1, kMaxThreads));
  std::vector<int64_t> begins{from};
  const int64_t part = items / threads + 1;
  for (int t = 1; t < threads; ++t) {
    const int64_t s = file_line_start(list, from + part * t);
    if (s > begins.back() && s <= last) begins.push_back(s);
  }
  std::vector<std::vector<int64_t>> found(begins.size());
  std::vector<RegexFound> ends(begins.size(), RegexFound::kNo);
  auto work = [&](size_t t) {
    const int64_t to = t + 1 < begins.size() ? begins[t + 1] - 1 : last;
    ends[t] = scan_alone(list, re, begins[t], to, false, false, &found[t]).found;
  };
  run_shares(begins.size(), work);
  RegexFound result = RegexFound::kNo;
  for (size_t t = 0; t < begins.size(); ++t) {
    starts.insert(starts.end(), found[t].begin(), found[t].end());
    if (ends[t] == RegexFound::kRunaway) return RegexFound::kRunaway;
    if (!found[t].empty()) result = RegexFound::kYes;
  }
  return result;
}
