// The text lookup: the Urdu source text, or its English text while English is chosen.
// Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quendrix {

// The English text of `source` when `language` is "en" and the table has it; otherwise
// `source` unchanged (also for texts the table does not hold, such as server messages).
std::string translate(std::string_view source, std::string_view language);

// The English text of `source`, or nullptr when the table has no entry for it.
const std::string* englishText(std::string_view source);

}  // namespace quendrix
