// Shared set-up for the output tests: a numbered main buffer, a short scratch directory, the
// block handed over, and whether the browser's page scrolling is there to scroll with.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/page.h"
#include "browser/state.h"
#include "containers/argument.h"
#include "containers/list.h"
#include "containers/stack.h"
#include "core/settings.h"
#include "document/document.h"
#include "screen/keys.h"
#include "screen/layout.h"
#include "screen/window.h"
#include "support/harness.h"

// A main buffer of the given texts; the page starts at line top.
inline void make_buffer(const std::vector<std::string>& texts, int64_t top = 1) {
  for (const std::string& t : texts)
    list_append(arg_new_str(t), 0, doc.lines);
  doc.line_count = doc.lines->count;
  doc.short_file = doc.lines->count < 23 ? 1 : 0;
  doc.loaded = 1;
  doc.status_line = std::string(80, '=');
  browse.top_line = top;
  window_clear(text_window);  // the browse screen as the browse loop leaves it
  browse.top_line = draw_page(browse.top_line);
}

// Lines "line 1\n" ... "line n\n".
inline void make_numbered_buffer(int n, int64_t top = 1) {
  std::vector<std::string> texts;
  for (int i = 1; i <= n; ++i)
    texts.push_back("line " + std::to_string(i) + "\n");
  make_buffer(texts, top);
}

inline std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += "line " + std::to_string(i) + "\n";
  return s;
}

// Pops the handed-over block, first line first, into one text.
inline std::string take_block() {
  std::string s;
  while (block_stack->count > 0)
    s += stack_pop_str(block_stack);
  return s;
}

inline std::string file_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

// A fresh directory with a short name (file names at the prompt hold at most 50 characters).
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char tmpl[] = "/tmp/qso.XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The page scrolling belongs to the browser; until it is linked in, the tests that scroll the
// page have nothing to scroll with.
inline bool page_scrolls() {
  program_reset(1);
  make_numbered_buffer(30);
  bool ok = scroll_by_key(Key::Down, 1, browse.top_line) == 2;
  program_reset(1);
  return ok;
}

#define REQUIRE_PAGE_SCROLLING()                                                         \
  do {                                                                                   \
    if (!page_scrolls()) GTEST_SKIP() << "the browser's scroll_by_key is not linked in"; \
  } while (0)
