// The scan of the main buffer for the first line that matches a pattern.
//
// Every line is judged by one method: its searched copy (the text, or for a marked line the
// text without "_" and backspace), the first block at its leftmost occurrence, each later text
// block at its leftmost occurrence after the previous one. Most lines are views of the file's
// bytes, so long runs of them are not visited one by one: the first block is looked for in the
// run's bytes as a whole, and only a line that holds an occurrence is matched by the method.
// Owned texts and marked lines are matched one by one, in order.
#include "search/search.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings.h"
#include "browser/state.h"
#include "containers/list.h"
#include "search/matcher.h"
#include "search/scan_line.h"
#include "text/utf8.h"

SearchState search_state;

bool prepare_scan(const BlockList& blocks, PreparedPattern& pattern, SpanNeedle& needle,
                  const char*& source) {
  pattern_prepare(pattern, blocks);
  const std::string& first = blocks.blocks[0];
  source = main_buffer->source;
  // A block with a line feed could take in the line feed a view line adds; such blocks
  // (never made by the prompt) are matched line by line.
  const bool spans = source && !first.empty() && first.find('\n') == std::string::npos;
  if (spans) span_needle_prepare(needle, first);
  return spans;
}

bool match_item(const PreparedPattern& pattern, ListItem item, int64_t line, size_t first_at,
                LineBuffer& buf, std::string& copy) {
  std::string_view text = item_text(item, buf);
  if (item_flag(item)) {
    copy_without_underlining(text, copy);
    text = copy;
  }
  LineMatch r = match_line(pattern, text, first_at);
  if (!r.first_found) return false;
  if (!r.matched) {
    search_state.hit_start = 0;
    search_state.hit_length = 1;
    return false;
  }
  // Positions count characters (a character with its marks is one), not bytes.
  const std::vector<size_t> starts = text::cluster_starts(text, utf8_text());
  const size_t from = static_cast<size_t>(r.start);
  const size_t first = text::cluster_index(starts, from);
  const size_t last = text::cluster_index(starts, from + static_cast<size_t>(std::max<int64_t>(r.length, 1)) - 1);
  search_state.hit_start = static_cast<int64_t>(first);
  search_state.hit_length = static_cast<int64_t>(last - first + 1);
  browse.top_line = line;
  return true;
}

namespace {
class BufferScan {
 public:
  explicit BufferScan(const BlockList& blocks)
      : spans_(prepare_scan(blocks, pattern_, needle_, source_)) {
    copy_.reserve(sizeof(LineBuffer));
  }

  // The number of the first matching line from line i (held by item) to line last, or 0.
  int64_t run(int64_t i, ListItem item, int64_t last) {
    while (i <= last && item) {
      if (!spans_ || !is_plain_view(item)) {
        if (try_line(item, i)) return i;
        ++i;
        item = item_next(item);
        continue;
      }
      const int64_t run_line = i;
      const int64_t run_number = item_number(item);
      run_limit_ = std::min(run_limit_ * 2, kRunLines);
      if (static_cast<int64_t>(offset_.size()) < run_limit_) {
        offset_.resize(static_cast<size_t>(run_limit_));
        end_.resize(static_cast<size_t>(run_limit_));
      }
      int64_t k = 0;
      // The run stops where the bytes would go backwards or overlap, so that an offset
      // belongs to at most one line of it.
      while (k < run_limit_ && i + k <= last && item && is_plain_view(item)) {
        bool has_lf;
        std::string_view raw = item_text_raw(item, has_lf);
        int64_t off = raw.data() - source_;
        if (k > 0 && off < end_[k - 1]) break;
        offset_[k] = off;
        end_[k] = off + static_cast<int64_t>(raw.size());
        ++k;
        item = item_next(item);
      }
      int64_t found = scan_run(k, run_line, run_number);
      if (found) return found;
      i = run_line + k;
    }
    return 0;
  }

 private:
  // Matches one line by the method; true on a full match, which is then reported. first_at
  // is where the first block's leftmost occurrence begins, when the span scan knows it.
  bool try_line(ListItem item, int64_t line, size_t first_at = kNoPosition) {
    return match_item(pattern_, item, line, first_at, buf_, copy_);
  }

  // Looks for the first block in the bytes of the k lines of a run. An occurrence inside one
  // line's text makes that line a candidate; one that runs over a line's end (a cut line,
  // the bytes left out between lines) belongs to no line.
  int64_t scan_run(int64_t k, int64_t run_line, int64_t run_number) {
    const size_t m = needle_.block.size();
    const size_t span_end = static_cast<size_t>(end_[k - 1]);
    size_t pos = static_cast<size_t>(offset_[0]);
    int64_t j = 0;  // the line that holds pos; occurrences come in increasing order
    for (;;) {
      size_t h = span_find(needle_, source_, span_end, pos);
      if (h == kNoPosition) return 0;
      const int64_t at = static_cast<int64_t>(h);
      j = line_holding(at, j, k);
      // The scan starts at a line's first byte, so this is the leftmost occurrence from there;
      // if it runs over the line's end, so does every later one in the line.
      if (at + static_cast<int64_t>(m) <= end_[j] &&
          try_line(list_item_at(main_buffer, run_number + j), run_line + j,
                   static_cast<size_t>(at - offset_[j])))
        return run_line + j;
      // A line that failed is not tried again at a later occurrence.
      if (j + 1 >= k) return 0;
      pos = static_cast<size_t>(offset_[j + 1]);
    }
  }

  // The last line of the run, from line j on, whose bytes begin at or before at.
  int64_t line_holding(int64_t at, int64_t j, int64_t k) const {
    return run_entry_holding(offset_, k, at, j);
  }

  PreparedPattern pattern_;
  SpanNeedle needle_;
  const char* source_ = nullptr;
  bool spans_ = false;
  int64_t run_limit_ = kFirstRunLines / 2;
  std::vector<int64_t> offset_, end_;  // per line of a run: its first byte, its end
  std::string copy_;                   // the searched copy of a marked line
  LineBuffer buf_;
};
}  // namespace

int64_t search_lines(const BlockList& blocks) {
  if (blocks.blocks.empty() || !main_buffer) return 0;
  const int64_t last = std::min(settings.line_count, main_buffer->count);
  ListItem item = browse_top_item();
  BufferScan scan(blocks);
  return scan.run(browse.top_line, item, last);
}

std::optional<size_t> find_block(std::string_view text, std::string_view block) {
  HorspoolBlock h;
  horspool_prepare(h, block);
  size_t p = horspool_find(h, text);
  if (p == kNoPosition) return std::nullopt;
  return p;
}

void search_reset() { search_state = SearchState{}; }
