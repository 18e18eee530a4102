// regex_file_tool FILE PATTERN [--filter | --paint | --goto]: loads FILE as start-up does, then
// times on the headless platform: the regular-expression search of the whole buffer from line 1
// (as / does), or --filter the filter & with PATTERN typed at its prompt, or --paint the cost of
// painting PATTERN's matches on a page (per page, against drawing it alone), or --goto NNN g on
// the file's last line (with the file line table built on the spot, and built beforehand as the
// idle browse loop builds it). Prints "name seconds" pairs. Used by bench/run.sh.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands.h"
#include "app/filter.h"
#include "browser/page.h"
#include "containers/file_lines.h"
#include "document/document.h"
#include "screen/window.h"
#include "search/pager_search.h"
#include "search/regex_search.h"
#include "session.h"

namespace {
double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Regex compiled(const char* pattern) {
  std::string error;
  std::optional<Regex> re = regex_compile(pattern, utf8_text(), error);
  if (!re) {
    std::fprintf(stderr, "regex_file_tool: %s\n", error.c_str());
    std::exit(2);
  }
  return *re;
}

// One page drawn from top, painted or not; the mean over n pages in seconds.
double page_seconds(int64_t top, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    window_clear(text_window);
    draw_page(top + (i % 50) * browse.page_rows);
  }
  return since(t0) / n;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: regex_file_tool FILE PATTERN [--filter | --paint | --goto]\n");
    return 2;
  }
  const std::string mode = argc > 3 ? argv[3] : "";
  if (!load_session(argv[1])) return 1;
  if (mode == "--filter") {
    for (const char* p = argv[2]; *p; ++p)
      headless_push_word(static_cast<unsigned char>(*p));
    headless_push_word(13);
    const auto t0 = std::chrono::steady_clock::now();
    filter_command();
    std::printf("filter_s %.4f shown %lld\n", since(t0), static_cast<long long>(doc.lines->count));
    return 0;
  }
  if (mode == "--paint") {
    pager_search.regex = compiled(argv[2]);
    constexpr int kPages = 2000;
    const int64_t top = doc.lines->count / 2;
    const double plain = page_seconds(top, kPages);
    set_line_painter(paint_matches);
    const double painted = page_seconds(top, kPages);
    std::printf("page_ms %.4f painted_page_ms %.4f paint_ms %.4f\n", plain * 1e3, painted * 1e3,
                (painted - plain) * 1e3);
    return 0;
  }
  if (mode == "--goto") {
    settings.less_keys = 1;
    const CommandRun g = find_command('g', KeySet::kLessKeys);
    // The last file line's number, found without building the table first.
    int64_t last = 0;
    for (ListItem it = list_head(doc.lines); it; it = item_next(it))
      last += item_continues(it) ? 0 : 1;
    doc.lines->file_lines.reset();
    auto t0 = std::chrono::steady_clock::now();
    CommandResult r = g(CommandInput{'g', last});
    window_clear(text_window);
    draw_page(r.after.top_line.value_or(browse.top_line));
    const double cold = since(t0);
    t0 = std::chrono::steady_clock::now();
    r = g(CommandInput{'g', last});
    window_clear(text_window);
    draw_page(r.after.top_line.value_or(browse.top_line));
    const double warm = since(t0);
    std::printf("goto_cold_ms %.3f goto_ms %.3f top %lld of %lld\n", cold * 1e3, warm * 1e3,
                static_cast<long long>(r.after.top_line.value_or(0)),
                static_cast<long long>(doc.lines->count));
    return 0;
  }
  const Regex re = compiled(argv[2]);
  const auto t0 = std::chrono::steady_clock::now();
  const RegexHit hit = regex_search_forward(doc.lines, re, 1, doc.lines->count);
  std::printf("search_s %.4f found %d item %lld\n", since(t0), static_cast<int>(hit.found),
              static_cast<long long>(hit.item));
  return 0;
}
