#include "core/platform/trim_text.h"

#include <cstddef>

namespace quendrix {

namespace {

// Length of the white space character that starts `s`, or 0 when it starts with none.
std::size_t leadingSpaceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (s.size() >= 2 && c == 0xC2 && static_cast<unsigned char>(s[1]) == 0xA0) return 2;
    if (s.size() < 3) return 0;
    const auto c1 = static_cast<unsigned char>(s[1]);
    const auto c2 = static_cast<unsigned char>(s[2]);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
        return 3;                                         // U+2000-200A, 2028/9, 202F
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
    if (c == 0xEF && c1 == 0xBB && c2 == 0xBF) return 3;  // U+FEFF
    return 0;
}

// Length of the white space character that ends `s`, or 0.
std::size_t trailingSpaceLength(std::string_view s) {
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        if (leadingSpaceLength(s.substr(s.size() - len)) == len) return len;
    }
    return 0;
}

}  // namespace

std::string_view trimText(std::string_view text) {
    while (const auto n = leadingSpaceLength(text)) text.remove_prefix(n);
    while (const auto n = trailingSpaceLength(text)) text.remove_suffix(n);
    return text;
}

}  // namespace quendrix
