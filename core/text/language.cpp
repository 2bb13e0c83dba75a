/*
 * Picks the interface language by scanning the cookie text piece by piece before falling back to
 * the stored value and then the default, and builds the cookie under the same key so that the scan
 * finds it again.
 */
#include "core/text/language.h"

namespace quendrix {

std::string readLanguage(std::string_view cookieText,
                         const std::optional<std::string>& storedValue) {
    // The "=" belongs to the match, so a cookie named "bp_lang2" is not taken for this one.
    const std::string prefix = std::string(kLanguageKey) + "=";
    std::size_t start = 0;
    while (start <= cookieText.size()) {
        std::size_t end = cookieText.find(';', start);
        if (end == std::string_view::npos) end = cookieText.size();
        std::string_view part = cookieText.substr(start, end - start);
        // Only the very first cookie may sit at the start without blanks; the others
        // follow a ";" and any blanks.
        if (start > 0) {
            while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) {
                part.remove_prefix(1);
            }
        }
        if (part.starts_with(prefix)) {
            std::string_view value = part.substr(prefix.size());
            // "en-GB" gives "en", while "fr" is passed over and the scan goes on to later cookies.
            if (value.starts_with("ur") || value.starts_with("en")) {
                return std::string(value.substr(0, 2));
            }
        }
        start = end + 1;
    }
    if (storedValue && !storedValue->empty()) return *storedValue;
    return "ur";
}

std::string languageCookie(std::string_view language) {
    // The age is in seconds: 5 * 365 * 86400 = 157680000.
    return std::string(kLanguageKey) + "=" + std::string(language) +
           "; path=/; max-age=157680000; SameSite=Lax";
}

bool isRightToLeft(std::string_view language) { return language == "ur"; }

}  // namespace quendrix
