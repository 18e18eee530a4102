// Fuzz target: the search pattern's analysis. An even first byte makes the rest an accepted
// entry (bytes mapped to the printable 0x20-0x7E, at most 75); an odd one makes it keys typed at
// the prompt (printable characters, Backspace, Esc, Enter, Ctrl-R, Tab, function and cursor
// keys). Every BlockList must keep its format, and analysing its blocks joined by single blanks
// (the form Ctrl-R recalls) must give the same blocks again.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/program_lists.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "platform/key_decoder.h"
#include "screen/console.h"
#include "screen/layout.h"
#include "search/pattern.h"

namespace {

bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string joined(const BlockList& b) {
  std::string s;
  for (const std::string& block : b.blocks) {
    if (!s.empty()) s.push_back(' ');
    s += block;
  }
  return s;
}

// A text block: words of letters and digits joined by single blanks.
bool is_text_block(const std::string& t) {
  if (t.empty() || t.front() == ' ' || t.back() == ' ') return false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ' ') {
      if (t[i + 1] == ' ') return false;
    } else if (!is_alnum(t[i])) {
      return false;
    }
  }
  return true;
}

void check_format(const BlockList& b, const std::string& entry) {
  if (b.count() == 0) return;
  FUZZ_CHECK(b.count() % 2 == 1, entry);
  for (int i = 0; i < b.count(); ++i) {
    const std::string& block = b.blocks[static_cast<size_t>(i)];
    if (i % 2 == 1)
      FUZZ_CHECK(block == kWildcardBlock, entry + " -> " + joined(b));
    else
      FUZZ_CHECK(is_text_block(block), entry + " -> " + joined(b));
  }
}

void check_entry(const std::string& entry) {
  BlockList b;
  expect_no_exit("normalise_pattern", [&] { b = normalise_pattern(entry); });
  check_format(b, entry);
  if (b.count() == 0) return;
  const std::string again = joined(b);
  FUZZ_CHECK(again.size() <= entry.size(), entry);
  BlockList b2;
  expect_no_exit("normalise_pattern", [&] { b2 = normalise_pattern(again); });
  FUZZ_CHECK(b2.blocks == b.blocks, entry + " -> " + again + " -> " + joined(b2));
}

// The key words the prompt is typed with.
int key_word(uint8_t byte) {
  static const int kSpecial[] = {
      8,
      8,
      8,
      27,
      13,
      0x12,
      0x12,
      9,
      kScanF1 << 8,
      kScanUp << 8,
      kScanLeft << 8,
      0x1E00 /* Alt-A */,
      0x0300,
      1,
      0x7F,
      0x80,
  };
  if (byte < 0x20 + 95) return byte < 0x20 ? kSpecial[byte % 16] : byte;  // 0x20-0x7E
  return kSpecial[byte % 16];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless_reset();
  console_reset();
  settings_reset();
  program_lists_reset();
  settings.colour_mode = 1;
  layout_init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    std::string entry;
    for (size_t i = 1; i < size && entry.size() < kMaxPatternLength; ++i)
      entry.push_back(static_cast<char>(0x20 + data[i] % 95));
    check_entry(entry);
    return 0;
  }
  // Keys at the prompt: up to two prompts, so that Ctrl-R recalls the first one's pattern.
  headless_reset();
  console_reset();
  pattern_reset();
  settings.colour_mode = 1;
  layout_reset();
  layout_init();
  for (size_t i = 1; i < size; ++i)
    headless_push_word(key_word(data[i]));
  for (int round = 0; round < 2; ++round) {
    BlockList b;
    try {
      b = prompt_pattern();
    } catch (const HeadlessExit& e) {
      if (e.script_ended) return 0;
      fuzz_fail("the prompt ended the program", headless.out);
    }
    check_format(b, "(typed)");
    FUZZ_CHECK(last_pattern.size() <= kMaxPatternLength, last_pattern);
    for (char c : last_pattern)
      FUZZ_CHECK(c >= 0x20 && c <= 0x7E, last_pattern);
    if (b.count() > 0) last_pattern = joined(b);  // as the search command leaves it
  }
  return 0;
}
