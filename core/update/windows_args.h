// Quoting of command-line arguments by the rules Windows programs use to split their command
// line (CommandLineToArgvW and the C runtime). Pure functions, any thread; standard C++ only,
// so the Windows layer builds it too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

// The argument as it must be written so that the receiving program reads it back unchanged:
// as is when it is non-empty and holds no space, tab, line feed, vertical tab or double quote
// (and, with `quoteSlash`, no "/"); otherwise in double quotes, with each double quote and
// the backslashes before it or before the closing quote escaped by backslashes.
std::string quoteWindowsArgument(std::string_view argument, bool quoteSlash = false);

// Each argument quoted, joined by single spaces.
std::string joinWindowsArguments(const std::vector<std::string>& arguments,
                                 bool quoteSlash = false);

}  // namespace quendrix
