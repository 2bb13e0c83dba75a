// The choice of interface language ("ur" or "en") as pure rules over the cookie text
// and the stored preference; the app does the reading and writing. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

// Name of both the stored preference and the cookie.
inline constexpr std::string_view kLanguageKey = "bp_lang";

// The language to start with: the first `bp_lang` cookie whose value begins with "ur"
// or "en" gives those two letters; else a non-empty stored value as it is; else "ur".
// Pass nullopt for a storage that could not be read.
std::string readLanguage(std::string_view cookieText,
                         const std::optional<std::string>& storedValue);

// The cookie text written when the language is set: five years, whole site, Lax.
std::string languageCookie(std::string_view language);

// Urdu is drawn right to left; every other value, even an unknown one, left to right.
bool isRightToLeft(std::string_view language);

}  // namespace quendrix
