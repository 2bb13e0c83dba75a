// Digits as people write them here: Latin (0-9), Urdu (U+06F0-U+06F9) and Arabic-Indic
// (U+0660-U+0669), for every reader of typed numbers, phone numbers and addresses.
// Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

struct ScriptDigit {
    char ascii;          // '0'..'9'
    std::size_t length;  // bytes of UTF-8 the digit takes: 1 or 2
};

// The digit that starts `text`, of any of the three scripts; nullopt when it starts with
// anything else (or is empty).
std::optional<ScriptDigit> digitAt(std::string_view text);

// The text with its Urdu and Arabic-Indic digits written as ASCII digits; all else kept.
std::string asciiDigits(std::string_view text);

}  // namespace quendrix
