/*
 * Lower-cases UTF-8 text, with a byte-wise path for pure ASCII and ICU for the rest.
 */
#include "core/sales/lower_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quendrix {

std::string lowerText(std::string_view text) {
    bool ascii = true;
    for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string out;
    if (ascii) {
        out.assign(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the device's language; under a Turkish one,
    // "I" would become a dotless "ı".
    u.toLower(icu::Locale::getRoot());
    u.toUTF8String(out);
    return out;
}

}  // namespace quendrix
