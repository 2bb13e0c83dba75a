// Finding a text inside a long run of texts, as the catalogue's columns are scanned. Pure;
// any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace quendrix {

// Where `needle` first occurs in `haystack` at or after `from`; npos when it does not (and
// when `from` is past the end). The same answer as std::string_view::find, found sixteen
// bytes at a time where the processor allows it.
std::size_t findText(std::string_view haystack, std::string_view needle, std::size_t from);

}  // namespace quendrix
