// Reading the times that records and settings store.
// Pure (local time follows the process's TZ); any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// The instant of a stored time text, or nullopt when it is missing, empty or unreadable.
// Reads ISO 8601 (date, optional "T" time with optional seconds, fraction and zone; a
// date alone is UTC midnight, a time without zone is local) and the server's
// "2024-05-01 10:00:00", which is UTC.
std::optional<std::int64_t> readStoredTime(std::string_view text);
// The same for a stored JSON value; anything but text is no time.
std::optional<std::int64_t> readStoredTime(const Json& value);
inline std::optional<std::int64_t> readStoredTime(const std::string& text) {
    return readStoredTime(std::string_view(text));
}
inline std::optional<std::int64_t> readStoredTime(const char* text) {
    return readStoredTime(std::string_view(text));
}

}  // namespace quendrix
