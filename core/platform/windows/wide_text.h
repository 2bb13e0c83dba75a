// UTF-8 and UTF-16 conversions for the Win32 calls. Windows only; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quendrix::win {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace quendrix::win
