/*
 * Recognises a digit of three scripts by its UTF-8 bytes, and rewrites a whole text by asking for
 * a digit at each position.
 */
#include "core/platform/script_digits.h"

namespace quendrix {

std::optional<ScriptDigit> digitAt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= '0' && c <= '9') return ScriptDigit{static_cast<char>(c), 1};
    if (text.size() < 2) return std::nullopt;
    const auto c1 = static_cast<unsigned char>(text[1]);
    // The second byte counts up from the script's zero, so D9 A3 gives '3'.
    if (c == 0xD9 && c1 >= 0xA0 && c1 <= 0xA9)  // U+0660..U+0669
        return ScriptDigit{static_cast<char>('0' + (c1 - 0xA0)), 2};
    if (c == 0xDB && c1 >= 0xB0 && c1 <= 0xB9)  // U+06F0..U+06F9
        return ScriptDigit{static_cast<char>('0' + (c1 - 0xB0)), 2};
    return std::nullopt;
}

std::string asciiDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const auto d = digitAt(text.substr(i))) {
            out.push_back(d->ascii);
            i += d->length;
        } else {
            // Copying byte by byte cannot split a character wrongly: D9 and DB are lead bytes in
            // UTF-8, so no match starts inside another character.
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace quendrix
