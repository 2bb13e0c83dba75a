// Trimming what a person typed: the white space that the web platform's trim removes.
// Pure; any thread.
#pragma once

#include <string_view>

namespace quendrix {

// The text without the white space around it (ASCII blanks, no-break space, BOM, Unicode
// space separators, line and paragraph separators). A zero-width space is no space.
std::string_view trimText(std::string_view text);

}  // namespace quendrix
