// The greeting by time of day and the "how long since the last sync" rule of the home
// screen. Pure; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

// The Urdu greeting for the local hour of `now`; pass it through `translate` to show it.
std::string greeting(std::int64_t now);

struct SyncAge {
    enum class Kind {
        Never,    // no sync yet
        JustNow,  // under half a minute, or a clock set before the last sync
        Minutes,  // 1 to 59 whole minutes
        Since,    // an hour or more: show the last sync's date and time
    };
    Kind kind = Kind::Never;
    int minutes = 0;
};

// Whole minutes from `lastSync` to `now`, rounded with half a minute going up.
SyncAge syncAge(std::optional<std::int64_t> lastSync, std::int64_t now);

// The sync-age text in `language`; `formatDateTime` writes the last sync instant for
// an age of an hour or more (the app formats dates in the language's locale).
std::string syncAgeText(std::optional<std::int64_t> lastSync, std::int64_t now,
                        std::string_view language,
                        const std::function<std::string(std::int64_t)>& formatDateTime);

}  // namespace quendrix
