// Releasing the mapped file's pages behind a scan.
#include "search/passed_pages.h"

#include "platform/mapping.h"

namespace {
// Given back in stretches of this size: one call per stretch costs nothing next to reading it.
constexpr ptrdiff_t kStretch = ptrdiff_t{8} << 20;
}  // namespace

void PassedPages::passed(const char* upto) {
  if (!from_ || upto <= upto_) return;
  upto_ = upto;
  if (upto_ - from_ >= kStretch) release();
}

void PassedPages::release() {
  if (!from_ || upto_ <= from_) return;
  mapping_release(from_, upto_);
  from_ = upto_;
}
