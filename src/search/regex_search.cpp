// The regular-expression scan: runs of file lines that are plain views of the file are scanned
// as one stretch of its bytes for the pattern's required literal, and only the lines where it
// is are matched; other lines are matched one at a time.
#include "search/regex_search.h"

#include <algorithm>

#include "document/document.h"
#include "search/literal_lines.h"
#include "search/literal_scan.h"
#include "text/sgr.h"
#include "text/utf8.h"

namespace {
// A file line whose display lines are all plain views: its bytes [begin, end) of the source.
struct Span {
  int64_t item;
  int64_t begin, end;
};
constexpr int64_t kRegionBytes = int64_t{4} << 20;
constexpr size_t kRegionLines = size_t{1} << 16;

// The end of a view record's bytes, its own line feed left out.
int64_t view_end(const char* source, uint64_t r) {
  const int64_t end = record_view_offset(r) + record_view_length(r);
  return end > record_view_offset(r) && source[end - 1] == '\n' ? end - 1 : end;
}

std::string_view source_bytes(List* list, int64_t begin, int64_t end) {
  return {list->source + begin, static_cast<size_t>(end - begin)};
}

// Appends text to the copy without its line feed and without underline prefixes "_" BS.
void append_shown(std::string& copy, std::string_view t) {
  if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '_' && i + 1 < t.size() && t[i + 1] == '\b') {
      ++i;
      continue;
    }
    if (const size_t n = text::sgr_length(t, i)) {  // colour sequences are no text
      i += n - 1;
      continue;
    }
    copy.push_back(t[i]);
  }
}

// Lines that keep colour sequences are matched without them, one by one: never through the
// file's bytes, nor by a scan for the pattern's literal in them.
bool by_bytes(const List* list) { return list->source != nullptr && !doc.colours; }

RegexFound line_result(RegexResult r) {
  if (r == RegexResult::kMatch) return RegexFound::kYes;
  return r == RegexResult::kRunaway ? RegexFound::kRunaway : RegexFound::kNo;
}

// The scan's walk over the records: file lines gathered into regions of plain spans.
class Scanner {
 public:
  Scanner(List* list, const Regex& re, bool stop_at_first)
      : list_(list), re_(re), first_(stop_at_first) {}

  // Looks at the file lines starting in [from, last]; the first (or, with stop_at_first off,
  // the last) that matches is kept.
  void run(int64_t from, int64_t last) {
    Line cur;  // the file line being gathered (item 0: none)
    for (int64_t n = from;;) {
      const uint64_t* recs = nullptr;
      const int64_t k = list_records_at(list_, n, &recs);  // 0 past the end
      if (k == 0) break;
      for (int64_t i = 0; i < k; ++i) {
        const uint64_t r = recs[i];
        const int64_t at = n + i;
        if (at == from || !record_continues(r)) {
          if (cur.item && !finish(cur)) return;
          cur.item = 0;
          if (at > last) {
            flush();
            return;
          }
          cur = Line{at, by_bytes(list_) && record_is_plain_view(r), 0, 0};
          if (cur.plain) {
            cur.begin = record_view_offset(r);
            cur.end = view_end(list_->source, r);
          }
        } else if (cur.plain) {
          cur.plain = record_is_plain_view(r) && record_view_offset(r) >= cur.end;
          if (cur.plain) cur.end = view_end(list_->source, r);
        }
      }
      n += k;
    }
    if (cur.item && !finish(cur)) return;
    flush();
  }
  RegexFound found = RegexFound::kNo;
  int64_t item = 0;

 private:
  struct Line {
    int64_t item = 0;
    bool plain = false;
    int64_t begin = 0, end = 0;
  };

  // The file line is complete; false once the scan is over.
  bool finish(const Line& line) {
    if (line.plain && list_->source) {
      spans_.push_back(Span{line.item, line.begin, line.end});
      if (spans_.size() >= kRegionLines ||
          spans_.back().end - spans_.front().begin >= kRegionBytes)
        return flush();
      return true;
    }
    if (!flush()) return false;
    return take(line.item, regex_line_matches(list_, re_, line.item));
  }

  // A result for the file line at item; false once the scan is over.
  bool take(int64_t at, RegexFound f) {
    if (f == RegexFound::kNo) return true;
    found = f;
    item = at;
    return f == RegexFound::kYes && !first_;
  }

  bool match_span(const Span& s) {
    RegexMatch m;
    return take(s.item, line_result(regex_find(re_, source_bytes(list_, s.begin, s.end), 0, m)));
  }

  // Scans the gathered spans; false once the scan is over.
  bool flush() {
    if (spans_.empty()) return true;
    bool go_on = true;
    if (re_.literal.empty()) {
      for (const Span& s : spans_)
        if (!(go_on = match_span(s))) break;
    } else {
      const int64_t base = spans_.front().begin;
      const std::string_view hay = source_bytes(list_, base, spans_.back().end);
      size_t at = 0, j = 0;
      for (;;) {
        const size_t p = find_literal(hay, at, re_.literal, re_.literal_caseless);
        if (p == std::string_view::npos) break;
        const int64_t pos = base + static_cast<int64_t>(p);
        // The span that holds it (the spans' begins rise).
        auto it = std::upper_bound(spans_.begin() + static_cast<std::ptrdiff_t>(j), spans_.end(),
                                   pos, [](int64_t v, const Span& s) { return v < s.begin; });
        j = static_cast<size_t>(it - spans_.begin()) - 1;
        const Span& s = spans_[j];
        if (pos + static_cast<int64_t>(re_.literal.size()) <= s.end &&
            !(go_on = match_span(s)))
          break;
        if (j + 1 >= spans_.size()) break;
        at = static_cast<size_t>(spans_[j + 1].begin - base);
        ++j;
      }
    }
    spans_.clear();
    return go_on;
  }

  List* list_;
  const Regex& re_;
  bool first_;
  std::vector<Span> spans_;
};
}  // namespace

int64_t file_line_start(List* list, int64_t n) {
  ListItem it = list_item_at(list, n);
  while (it && n > 1 && item_continues(it)) {
    it = item_prev(it);
    --n;
  }
  return n;
}

void file_line_text(List* list, int64_t first_item, FileLineText& out) {
  out.first_item = first_item;
  out.copy.clear();
  out.piece_start.clear();
  out.piece_length.clear();
  thread_local std::vector<ListItem> items;
  items.clear();
  bool plain = by_bytes(list);
  for (ListItem it = list_item_at(list, first_item); it; it = item_next(it)) {
    if (!items.empty() && !item_continues(it)) break;
    items.push_back(it);
    plain = plain && item_is_view(it) && !item_flag(it);
  }
  if (plain) {
    int64_t begin = item_view_offset(items.front()), end = begin;
    for (ListItem it : items) {
      bool has_lf = false;
      const std::string_view t = item_text_raw(it, has_lf);
      const int64_t off = item_view_offset(it);
      int64_t len = static_cast<int64_t>(t.size());
      if (!t.empty() && t.back() == '\n') --len;
      if (off < end) {  // not one stretch of the file after all
        plain = false;
        break;
      }
      out.piece_start.push_back(static_cast<size_t>(off - begin));
      out.piece_length.push_back(static_cast<size_t>(len));
      end = off + len;
    }
    if (plain) {
      out.text = source_bytes(list, begin, end);
      return;
    }
    out.piece_start.clear();
    out.piece_length.clear();
  }
  LineBuffer buf;
  for (ListItem it : items) {
    out.piece_start.push_back(out.copy.size());
    append_shown(out.copy, item_text(it, buf));
    out.piece_length.push_back(out.copy.size() - out.piece_start.back());
  }
  out.text = out.copy;
}

int64_t regex_match_item(List* list, const Regex& re, int64_t first_item) {
  thread_local FileLineText line;
  file_line_text(list, first_item, line);
  RegexMatch m;
  if (regex_find(re, line.text, 0, m) != RegexResult::kMatch || line.piece_start.empty())
    return first_item;
  const auto after = std::upper_bound(line.piece_start.begin(), line.piece_start.end(), m.start);
  return first_item + std::max<int64_t>(0, (after - line.piece_start.begin()) - 1);
}

RegexFound regex_line_matches(List* list, const Regex& re, int64_t first_item) {
  thread_local FileLineText line;  // kept: its vectors and copy are made once
  file_line_text(list, first_item, line);
  RegexMatch m;
  return line_result(regex_find(re, line.text, 0, m));
}

RegexHit regex_search_forward(List* list, const Regex& re, int64_t from, int64_t last) {
  last = std::min(last, list->count);
  if (from < 1 || from > last) return {};
  if (!re.literal.empty() && !doc.colours) return literal_scan(list, re, from, last, true);
  Scanner sc(list, re, true);
  sc.run(from, last);
  return {sc.found, sc.item};
}

RegexFound regex_collect(List* list, const Regex& re, int64_t from, int64_t last,
                         std::vector<int64_t>& starts) {
  last = std::min(last, list->count);
  if (from < 1 || from > last) return RegexFound::kNo;
  if (!re.literal.empty() && !doc.colours) return literal_collect(list, re, from, last, starts);
  RegexFound result = RegexFound::kNo;
  while (from <= last) {
    const RegexHit hit = regex_search_forward(list, re, from, last);
    if (hit.found != RegexFound::kYes) return hit.found == RegexFound::kRunaway ? hit.found : result;
    result = RegexFound::kYes;
    starts.push_back(hit.item);
    from = hit.item + 1;
    while (from <= last && item_continues(list_item_at(list, from)))
      ++from;
  }
  return result;
}

RegexHit regex_search_backward(List* list, const Regex& re, int64_t before) {
  // Stretches before `before`, nearest first; in each, the last line that matches.
  constexpr int64_t kStretch = 1 << 16;
  int64_t end = std::min(before, list->count + 1);
  while (end > 1) {
    const int64_t from = file_line_start(list, std::max<int64_t>(end - kStretch, 1));
    if (!re.literal.empty() && !doc.colours) {
      const RegexHit hit = literal_scan(list, re, from, end - 1, false);
      if (hit.found != RegexFound::kNo) return hit;
      end = from;
      continue;
    }
    Scanner sc(list, re, false);
    sc.run(from, end - 1);
    if (sc.found != RegexFound::kNo) return {sc.found, sc.item};
    end = from;
  }
  return {};
}

std::vector<CellRun> match_cells(const Regex& re, const FileLineText& line, int64_t n,
                                 bool utf8) {
  std::vector<CellRun> runs;
  const int64_t k = n - line.first_item;
  if (k < 0 || k >= static_cast<int64_t>(line.piece_start.size())) return runs;
  const size_t ps = line.piece_start[static_cast<size_t>(k)];
  const size_t pe = ps + line.piece_length[static_cast<size_t>(k)];
  const std::string_view piece = line.text.substr(ps, pe - ps);
  RegexMatch m;
  for (size_t at = 0; at <= line.text.size();) {
    if (regex_find(re, line.text, at, m) != RegexResult::kMatch) break;
    if (m.start >= pe) break;
    const size_t a = std::max(m.start, ps), b = std::min(m.end, pe);
    if (a < b) {
      const int from = static_cast<int>(text::columns(piece.substr(0, a - ps), utf8));
      const int to = from + static_cast<int>(text::columns(piece.substr(a - ps, b - a), utf8));
      if (to > from) runs.push_back(CellRun{from, to});
    }
    at = m.end > m.start ? m.end : m.start + 1;
  }
  return runs;
}
