// A quick scan of many bytes for a literal, ASCII case ignored on request: the first pass of a
// regular-expression search, which then matches only the lines where the literal is.
#pragma once
#include <cstddef>
#include <string_view>

// The first place at or after from where needle occurs in hay (ASCII letters of either case
// when caseless), or std::string_view::npos. An empty needle is found at from. A long hay is
// shared out among threads (unless share is off: the caller is one of them).
size_t find_literal(std::string_view hay, size_t from, std::string_view needle, bool caseless,
                    bool share = true);
