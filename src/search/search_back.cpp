// The scan of the main buffer backward from the line above the top line, for the last line that
// matches a pattern.
//
// Each line is judged exactly as the forward scan judges it; only the order of the lines is
// reversed. Runs of lines that are views of the file's bytes are taken from the top line
// upward, each run searched as one span of bytes in file order, as the forward scan searches
// it, keeping its last matching line: the cost per byte is the forward scan's. Past the first
// few MiB the rest is shared out among threads as the forward scan shares it.
#include <algorithm>
#include <string>
#include <vector>

#include "containers/list.h"
#include "core/settings.h"
#include "document/document.h"
#include "search/matcher.h"
#include "search/passed_pages.h"
#include "search/scan_line.h"
#include "search/search.h"

namespace {
class BackwardScan {
 public:
  explicit BackwardScan(const BlockList& blocks)
      : spans_(prepare_scan(blocks, pattern_, needle_, source_)) {
    copy_.reserve(sizeof(LineBuffer));
  }

  // The last matching line from line i (held by item) down to line 1, or, once budget bytes of
  // spans have been read without a hit, down to the line below the one left in rest (the
  // lines from rest down are then still to be scanned; rest stays 0 otherwise).
  ScanResult run(int64_t i, ListItem item, int64_t budget, int64_t& rest) {
    int64_t bytes = 0;
    while (i >= 1 && item) {
      if (bytes >= budget) {
        rest = i;
        return result_;
      }
      if (!spans_ || !is_plain_view(item)) {
        if (match_item(pattern_, item, i, kNoPosition, buf_, copy_, result_)) return result_;
        --i;
        item = item_prev(item);
        continue;
      }
      run_limit_ = std::min(run_limit_ * 2, kRunLines);
      if (static_cast<int64_t>(offset_.size()) < run_limit_) {
        offset_.resize(static_cast<size_t>(run_limit_));
        end_.resize(static_cast<size_t>(run_limit_));
      }
      const int64_t top_number = item_number(item);
      // Entry j of the run is line i - j. The run stops where the bytes would go forwards or
      // overlap, so that an offset belongs to at most one line of it.
      int64_t k = 0;
      while (k < run_limit_ && i - k >= 1 && item && is_plain_view(item)) {
        bool has_lf;
        std::string_view raw = item_text_raw(item, has_lf);
        const int64_t off = raw.data() - source_;
        const int64_t end = off + static_cast<int64_t>(raw.size());
        if (k > 0 && end > offset_[k - 1]) break;
        offset_[k] = off;
        end_[k] = end;
        ++k;
        item = item_prev(item);
      }
      // In file order: entry e is line i - k + 1 + e.
      std::reverse(offset_.begin(), offset_.begin() + k);
      std::reverse(end_.begin(), end_.begin() + k);
      const bool found = scan_run(k, i - k + 1, top_number - k + 1);
      bytes += end_[k - 1] - offset_[0];
      scan_passed(source_ + offset_[0], source_ + end_[k - 1]);
      if (found) return result_;
      i -= k;
    }
    return result_;
  }

 private:
  // The last line of a run of k lines (the first is line `first`, item number first_number)
  // that matches, into result_; true when there is one. The run's bytes are scanned forward as
  // the forward scan does, at the same cost per byte; each matching line replaces the one
  // before it.
  bool scan_run(int64_t k, int64_t first, int64_t first_number) {
    const size_t m = needle_.block.size();
    const size_t span_end = static_cast<size_t>(end_[k - 1]);
    size_t pos = static_cast<size_t>(offset_[0]);
    int64_t j = 0;  // the entry that holds pos; occurrences come in increasing order
    bool found = false;
    for (;;) {
      const size_t h = span_find(needle_, source_, span_end, pos);
      if (h == kNoPosition) break;
      const int64_t at = static_cast<int64_t>(h);
      j = run_entry_holding(offset_, k, at, j);
      // The leftmost occurrence from the line's first byte; one that runs over the line's end
      // means every later one in the line does too.
      if (at + static_cast<int64_t>(m) <= end_[j]) {
        if (search_candidate_hook) search_candidate_hook(first_number + j);
        if (match_item(pattern_, list_item_at(doc.lines, first_number + j), first + j,
                       static_cast<size_t>(at - offset_[j]), buf_, copy_, result_))
          found = true;
      }
      if (j + 1 >= k) break;
      pos = static_cast<size_t>(offset_[j + 1]);
    }
    return found;
  }

  PreparedPattern pattern_;
  SpanNeedle needle_;
  const char* source_ = nullptr;
  bool spans_ = false;
  int64_t run_limit_ = kFirstRunLines / 2;
  std::vector<int64_t> offset_, end_;  // per run entry: its line's first byte, its end
  std::string copy_;
  LineBuffer buf_;
  ScanResult result_;  // the hit (the last in file order of a run), and lines with the first block
};
}  // namespace

ScanResult search_lines_before(const BlockList& blocks, int64_t before) {
  if (blocks.blocks.empty() || !doc.lines) return {};
  const int64_t last = std::min(doc.line_count, doc.lines->count);
  const int64_t start = std::min(before - 1, last);
  if (start < 1) return {};
  // The lines just above the top line alone (a hit close above costs no threads), then the
  // rest shared out among threads, the last match in file order winning.
  BackwardScan scan(blocks);
  int64_t rest = 0;
  ScanResult near = scan.run(start, list_item_at(doc.lines, start), search_alone_bytes, rest);
  if (near.hit || rest < 1) return near;
  ScanResult far = search_lines_last(blocks, 1, rest);
  far.first_block_only = far.first_block_only || near.first_block_only;
  return far;
}
