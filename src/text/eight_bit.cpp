// Counting the high bytes of samples that form UTF-8, and the rule over them.
#include "text/eight_bit.h"

#include "text/utf8.h"

namespace text {

namespace {
// True when the bytes from i to the end are the start of a valid character cut short.
bool cut_short(std::string_view s, size_t i) {
  const LeadRule r = kLeadRules[static_cast<unsigned char>(s[i])];
  if (r.length == 0 || i + r.length <= s.size()) return false;
  for (size_t k = i + 1; k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[k]);
    const bool fits = k == i + 1 ? (b >= r.low && b <= r.high) : (b >= 0x80 && b <= 0xBF);
    if (!fits) return false;
  }
  return true;
}
}  // namespace

HighBytes count_high_bytes(std::string_view s, bool at_start, bool at_end) {
  HighBytes n;
  size_t i = 0;
  // The rest of a character the sample begins inside of.
  while (!at_start && i < s.size() && i < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
    ++i;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const int len = sequence_length_at(s, i);
    if (len > 0) {
      n.in_utf8 += static_cast<uint64_t>(len);
      i += static_cast<size_t>(len);
    } else if (!at_end && cut_short(s, i)) {
      break;
    } else {
      ++n.other;
      ++i;
    }
  }
  return n;
}

bool looks_like_utf8(const std::vector<std::string_view>& samples) {
  HighBytes all;
  for (size_t k = 0; k < samples.size(); ++k) {
    const HighBytes n = count_high_bytes(samples[k], k == 0, k + 1 == samples.size());
    all.in_utf8 += n.in_utf8;
    all.other += n.other;
  }
  return all.other <= all.in_utf8;
}

}  // namespace text
