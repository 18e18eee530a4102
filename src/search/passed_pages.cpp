// Releasing the mapped file's pages behind the scans of the search.
#include "search/passed_pages.h"

#include <cstddef>

#include "platform/mapping.h"

namespace {
// Given back in stretches of this size: one call per stretch costs nothing next to reading it,
// and the pages just read (where the next search-and-mark step starts) stay.
constexpr ptrdiff_t kStretch = ptrdiff_t{8} << 20;

const char* stretch_from = nullptr;  // the first byte read and not given back yet
const char* stretch_upto = nullptr;  // how far the scans have read
}  // namespace

void scan_passed(const char* from, const char* upto) {
  if (!from || upto <= from) return;
  // Lines the scan steps over one by one (owned texts) leave gaps between the stretches it reads.
  const bool goes_on =
      stretch_from && from >= stretch_from - kStretch && from <= stretch_upto + kStretch;
  if (!goes_on) {
    if (stretch_from) mapping_release(stretch_from, stretch_upto);
    stretch_from = from;
    stretch_upto = upto;
  } else {
    if (from < stretch_from) stretch_from = from;  // read again just behind the stretch
    if (upto > stretch_upto) stretch_upto = upto;
  }
  if (stretch_upto - stretch_from >= kStretch) {
    mapping_release(stretch_from, stretch_upto);
    stretch_from = stretch_upto;
  }
}

void scan_passed_reset() { stretch_from = stretch_upto = nullptr; }
