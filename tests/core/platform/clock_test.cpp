#include "core/platform/clock.h"

#include <gtest/gtest.h>

#include "core/platform/local_time.h"

namespace quendrix {
namespace {

TEST(Clock, IsoTextHasMillisecondsAndZ) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1700000000000, "2023-11-14T22:13:20.000Z"},
        {1709596089010, "2024-03-04T23:48:09.010Z"},
        {-1, "1969-12-31T23:59:59.999Z"},  // before 1970 rounds to the earlier second
        {951782399999, "2000-02-28T23:59:59.999Z"},
        {951868800000, "2000-03-01T00:00:00.000Z"},
    };
    for (const auto& [millis, text] : cases) EXPECT_EQ(isoUtc(millis), text) << millis;
}

TEST(Clock, TheTestSeamReplacesNowAndIsRestored) {
    setClockForTesting([] { return std::int64_t{1700000000000}; });
    EXPECT_EQ(nowIso(), "2023-11-14T22:13:20.000Z");
    setClockForTesting({});
    EXPECT_GT(nowMillis(), std::int64_t{1700000000000});
}

// The tests run with TZ=Asia/Karachi: five hours ahead of UTC, no daylight saving.
TEST(LocalTime, KarachiIsFiveHoursAheadAcrossTheYearEnd) {
    const LocalDateTime t = toLocal(1767207600000);  // 2025-12-31T19:00:00Z
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.weekday, 4);  // a Thursday
    EXPECT_EQ(fromLocal(2026, 1, 1), 1767207600000);
    // Out-of-range fields normalise: day 0 of March is the last day of February.
    EXPECT_EQ(toLocal(fromLocal(2024, 3, 0)).day, 29);
    EXPECT_EQ(toLocal(fromLocal(2024, 13, 1)).year, 2025);
}

}  // namespace
}  // namespace quendrix
