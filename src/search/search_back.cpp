// The scan of the main buffer backward from the line above the top line, for the last line that
// matches a pattern.
//
// Each line is judged exactly as the forward scan judges it; only the order of the lines is
// reversed. Runs of lines that are views of the file's bytes are searched as one span from its
// end, for the rightmost occurrence of the first block: the line that holds it is matched by
// the method, and the span search goes on below that line when the line fails.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "browser/state.h"
#include "containers/list.h"
#include "search/matcher.h"
#include "search/scan_line.h"
#include "search/search.h"

namespace {
class BackwardScan {
 public:
  explicit BackwardScan(const BlockList& blocks)
      : spans_(prepare_scan(blocks, pattern_, needle_, source_)) {
    copy_.reserve(sizeof(LineBuffer));
  }

  // The number of the last matching line from line i (held by item) down to line 1, or 0.
  int64_t run(int64_t i, ListItem item) {
    while (i >= 1 && item) {
      if (!spans_ || !is_plain_view(item)) {
        if (match_item(pattern_, item, i, kNoPosition, buf_, copy_)) return i;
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
      if (int64_t found = scan_run(k, i, top_number)) return found;
      i -= k;
    }
    return 0;
  }

 private:
  // Looks for the first block in the bytes of the k lines of a run whose top line is `top`
  // (item number top_number), from the end. An occurrence inside one line's text makes that line a candidate; one that
  // runs over a line's end belongs to no line, but the line may hold another further left.
  int64_t scan_run(int64_t k, int64_t top, int64_t top_number) {
    const size_t m = needle_.block.size();
    const size_t from = static_cast<size_t>(offset_[k - 1]);
    size_t to = static_cast<size_t>(end_[0]);
    int64_t j = 0;  // the run entry that holds the occurrence; they come in falling order
    for (;;) {
      const size_t h = span_rfind(needle_, source_, from, to);
      if (h == kNoPosition) return 0;
      const int64_t at = static_cast<int64_t>(h);
      j = entry_holding(at, j, k);
      if (at + static_cast<int64_t>(m) > end_[j]) {
        to = static_cast<size_t>(end_[j]);
        continue;
      }
      if (match_item(pattern_, list_item_at(main_buffer, top_number - j), top - j, kNoPosition,
                     buf_, copy_))
        return top - j;
      if (j + 1 >= k) return 0;
      ++j;
      to = static_cast<size_t>(end_[j]);
    }
  }

  // The first run entry from j on whose bytes begin at or before at. Offsets fall with the
  // entry; a few entries are stepped over before a binary search.
  int64_t entry_holding(int64_t at, int64_t j, int64_t k) const {
    constexpr int kSteps = 8;
    for (int s = 0; s < kSteps; ++s) {
      if (offset_[j] <= at || j + 1 >= k) return j;
      ++j;
    }
    return std::lower_bound(offset_.begin() + j, offset_.begin() + k, at, std::greater<int64_t>()) -
           offset_.begin();
  }

  PreparedPattern pattern_;
  SpanNeedle needle_;
  const char* source_ = nullptr;
  bool spans_ = false;
  int64_t run_limit_ = kFirstRunLines / 2;
  std::vector<int64_t> offset_, end_;  // per run entry: its line's first byte, its end
  std::string copy_;
  LineBuffer buf_;
};
}  // namespace

int64_t search_lines_before(const BlockList& blocks) {
  if (blocks.blocks.empty() || !main_buffer) return 0;
  const int64_t last = std::min(settings.line_count, main_buffer->count);
  const int64_t start = std::min(browse.top_line - 1, last);
  if (start < 1) return 0;
  BackwardScan scan(blocks);
  return scan.run(start, list_item_at(main_buffer, start));
}
