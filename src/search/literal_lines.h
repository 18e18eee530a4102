// The scan of the main buffer for a pattern with a required literal: the file's bytes are
// scanned for the literal in one stretch, and only the file lines where it is (and the lines
// the loader made its own, whose text is not the file's bytes) are matched.
#pragma once
#include <cstdint>
#include <vector>

#include "containers/list.h"
#include "search/regex.h"
#include "search/regex_search.h"

// The first file line starting in [from, last] that matches (first), or the last one; from
// starts a file line. re.literal must not be empty. A long stretch is shared out among threads
// unless share is off.
RegexHit literal_scan(List* list, const Regex& re, int64_t from, int64_t last, bool first,
                      bool share = true);
// Every file line starting in [from, last] that matches, in order, into starts (the stretch
// shared out among threads); kRunaway when the match limit stopped it (starts then holds those
// before).
RegexFound literal_collect(List* list, const Regex& re, int64_t from, int64_t last,
                           std::vector<int64_t>& starts);
