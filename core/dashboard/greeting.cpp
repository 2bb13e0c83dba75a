/*
 * Picks the home screen's greeting from the local hour and words the age of the last sync, which
 * syncAge sorts into a kind and syncAgeText turns into text.
 */
#include "core/dashboard/greeting.h"

#include <algorithm>

#include "core/platform/local_time.h"
#include "core/text/translate.h"

namespace quendrix {

std::string greeting(std::int64_t now) {
    // Hours 0 to 11, 12 to 16 and 17 to 23.
    const int hour = toLocal(now).hour;
    if (hour < 12) return "صبح بخیر";
    if (hour < 17) return "دوپہر بخیر";
    return "شام بخیر";
}

SyncAge syncAge(std::optional<std::int64_t> lastSync, std::int64_t now) {
    if (!lastSync) return {SyncAge::Kind::Never, 0};
    const std::int64_t elapsed = now - *lastSync;
    // A last sync later than `now` gives a negative age and ends here too, so the division below
    // sees no negative value.
    if (elapsed < 30'000) return {SyncAge::Kind::JustNow, 0};
    // Half a minute and more rounds up: floor((elapsed + 30 s) / 60 s), elapsed >= 0 here.
    const std::int64_t minutes = (elapsed + 30'000) / 60'000;
    // 90 s gives 2 minutes. From 59 minutes 30 s on, rounding gives 60, which is already Since.
    if (minutes < 60) return {SyncAge::Kind::Minutes, static_cast<int>(minutes)};
    // The cap keeps the cast to int in range.
    return {SyncAge::Kind::Since, static_cast<int>(std::min<std::int64_t>(minutes, 1 << 30))};
}

std::string syncAgeText(std::optional<std::int64_t> lastSync, std::int64_t now,
                        std::string_view language,
                        const std::function<std::string(std::int64_t)>& formatDateTime) {
    const SyncAge age = syncAge(lastSync, now);
    switch (age.kind) {
        case SyncAge::Kind::Never:
            return translate("ابھی سنک نہیں ہوا", language);
        case SyncAge::Kind::JustNow:
            return translate("ابھی ابھی سنک ہوا", language);
        case SyncAge::Kind::Minutes:
            return std::to_string(age.minutes) + " " + translate("منٹ پہلے سنک ہوا", language);
        case SyncAge::Kind::Since:
            break;
    }
    // Only Since reaches this point, and syncAge returns Never for an empty lastSync, so it can be
    // dereferenced. Without a formatter the text ends after the colon.
    return translate("آخری سنک", language) + ": " +
           (formatDateTime ? formatDateTime(*lastSync) : std::string());
}

}  // namespace quendrix
