/*
 * Reads and writes days as YYYY-MM-DD text and steps between them by day number, so month and year
 * ends need no special case. shiftDay also checks its result against the local time zone.
 */
#include "core/milk/milk_days.h"

#include <cstdio>

#include "core/platform/civil_days.h"
#include "core/platform/local_time.h"

namespace quendrix {
namespace {

using Ymd = CivilDate;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

std::optional<Ymd> parseDay(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t n) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // The month is tested before daysInMonth indexes its table with it. 2024-02-29 passes and
    // 2023-02-29 is refused.
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > daysInMonth(*y, *m)) {
        return std::nullopt;
    }
    return Ymd{*y, *m, *d};
}

std::string dayText(const Ymd& ymd) {
    char buf[40];  // room for any int, so nothing is cut
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", ymd.year, ymd.month, ymd.day);
    return buf;
}

}  // namespace

// Cuts without checking for a valid day: "2024-03-05T08:00" gives "2024-03-05", and a shorter text
// comes back whole.
std::optional<std::string> datePart(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    return text.substr(0, 10);
}

std::optional<std::int64_t> dayNumber(std::string_view day) {
    auto ymd = parseDay(day);
    if (!ymd) return std::nullopt;
    return daysFromCivil(ymd->year, ymd->month, ymd->day);
}

std::optional<std::string> shiftDay(std::string_view day, int step) {
    auto from = dayNumber(day);
    if (!from) return std::nullopt;
    std::int64_t target = *from + step;
    // A zone may skip a whole date (Samoa skipped 2011-12-30); mktime then lands on the
    // day before, and the chip would stick. Keep going the way the step goes instead.
    const int direction = step < 0 ? -1 : 1;
    // One step from 2011-12-29 in Samoa fails for the 30th and returns the 31st on the second try.
    // A step of 0 searches forward.
    for (int tries = 0; tries < 3; ++tries, target += direction) {
        const Ymd ymd = civilFromDays(target);
        const std::string text = dayText(ymd);
        // Noon keeps a clock change of an hour or so from moving the time onto another date.
        if (localDay(fromLocal(ymd.year, ymd.month, ymd.day, 12)) == text) return text;
    }
    // When no try survives the round trip, the plain calendar day is returned.
    return dayText(civilFromDays(*from + step));
}

}  // namespace quendrix
