/*
 * Checks the day arithmetic behind the milk schedule: cutting a date out of a JSON value,
 * numbering days from 1970-01-01, stepping a day by whole calendar days and finding the local date
 * of an instant. Day numbers need no time zone, but shiftDay and localDay follow the process's
 * zone, so their tests run inside inZone, which swaps TZ and puts it back. Texts that are not real
 * dates give no value instead of being moved to a nearby day.
 */
#include "core/milk/milk_days.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/platform/local_time.h"

namespace quendrix {
namespace {

// This is a plain cut, not a check: the short text "2024" comes back whole. Null and numbers give
// nothing, even a number that looks like a date.
TEST(DatePart, TakesTheFirstTenCharactersOfTexts) {
    EXPECT_EQ(datePart(Json("2024-03-05")), "2024-03-05");
    EXPECT_EQ(datePart(Json("2024-03-05T23:59:59.000Z")), "2024-03-05");
    EXPECT_EQ(datePart(Json("2024-03-05 00:00:00")), "2024-03-05");
    EXPECT_EQ(datePart(Json("2024")), "2024");
    EXPECT_EQ(datePart(Json()), std::nullopt);
    EXPECT_EQ(datePart(Json(20240305)), std::nullopt);
}

struct DayNumberCase {
    const char* day;
    std::optional<std::int64_t> number;
};

class DayNumberTest : public ::testing::TestWithParam<DayNumberCase> {};

TEST_P(DayNumberTest, CountsDaysFromTheEpoch) {
    EXPECT_EQ(dayNumber(GetParam().day), GetParam().number) << GetParam().day;
}

// For 2000-03-01, thirty years of 365 days make 10950, seven leap days make 10957, and the 60 days
// of January and February give 11017. The year 2100 is not a leap year, so its 29 February has no
// number.
INSTANTIATE_TEST_SUITE_P(
    Days, DayNumberTest,
    ::testing::Values(DayNumberCase{"1970-01-01", 0}, DayNumberCase{"1970-01-02", 1},
                      DayNumberCase{"1969-12-31", -1}, DayNumberCase{"2000-03-01", 11017},
                      DayNumberCase{"2024-02-29", 19782}, DayNumberCase{"2024-03-01", 19783},
                      DayNumberCase{"2100-03-01", 47541},
                      // Not dates: no number, so an alternate pattern is never due on them.
                      DayNumberCase{"", std::nullopt}, DayNumberCase{"2023-02-29", std::nullopt},
                      DayNumberCase{"2100-02-29", std::nullopt},
                      DayNumberCase{"2024-13-01", std::nullopt},
                      DayNumberCase{"2024-3-1", std::nullopt},
                      DayNumberCase{"2024-03-01T00", std::nullopt}));

// Runs a body with TZ set to `zone`, restoring the test's zone afterwards.
template <typename Body>
void inZone(const char* zone, Body body) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may overwrite the text that getenv points to. Afterwards old
    // serves only to tell whether TZ was set.
    std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed TZ before the body runs.
    tzset();
    body();
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        // A variable that was not set is removed again, as an empty TZ does not mean the same as
        // none.
        unsetenv("TZ");
    }
    tzset();
}

struct ShiftCase {
    const char* zone;
    const char* day;
    int step;
    const char* expected;
};

class ShiftDayTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftDayTest, MovesByCalendarDays) {
    const auto& c = GetParam();
    inZone(c.zone,
           [&] { EXPECT_EQ(shiftDay(c.day, c.step), c.expected) << c.zone << " " << c.day; });
}

// Adding or taking 24 hours would fail here. In New York 3 November 2024 lasts 25 hours, so
// midnight plus 24 hours is still 3 November; 10 March lasts 23, so midnight on the 11th minus 24
// hours is 9 March.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShiftDayTest,
    ::testing::Values(ShiftCase{"Asia/Karachi", "2024-12-31", 1, "2025-01-01"},
                      ShiftCase{"Asia/Karachi", "2025-01-01", -1, "2024-12-31"},
                      ShiftCase{"Asia/Karachi", "2024-03-01", -1, "2024-02-29"},
                      ShiftCase{"Asia/Karachi", "2024-02-28", 1, "2024-02-29"},
                      ShiftCase{"Asia/Karachi", "2023-03-01", -1, "2023-02-28"},
                      ShiftCase{"Asia/Karachi", "2024-01-31", 1, "2024-02-01"},
                      // Days on which the clocks move are still one step each.
                      ShiftCase{"America/New_York", "2024-03-10", 1, "2024-03-11"},
                      ShiftCase{"America/New_York", "2024-03-11", -1, "2024-03-10"},
                      ShiftCase{"America/New_York", "2024-11-03", 1, "2024-11-04"},
                      // Samoa skipped 2011-12-30 altogether: neither chip may stick on it.
                      ShiftCase{"Pacific/Apia", "2011-12-29", 1, "2011-12-31"},
                      ShiftCase{"Pacific/Apia", "2011-12-31", -1, "2011-12-29"},
                      ShiftCase{"Asia/Karachi", "2011-12-29", 1, "2011-12-30"},
                      ShiftCase{"Asia/Karachi", "2024-03-05", 0, "2024-03-05"},
                      ShiftCase{"UTC", "1970-01-01", -1, "1969-12-31"}));

TEST(ShiftDay, RefusesATextThatIsNoDate) {
    EXPECT_EQ(shiftDay("", 1), std::nullopt);
    // 30 February is refused, not read as 1 March and stepped back from there.
    EXPECT_EQ(shiftDay("2024-02-30", -1), std::nullopt);
}

TEST(LocalDay, UsesTheLocalCalendarDate) {
    // 2024-03-04T20:00:00Z is already 5 March in Karachi (UTC+5).
    inZone("Asia/Karachi", [] { EXPECT_EQ(localDay(1709582400000), "2024-03-05"); });
    inZone("UTC", [] { EXPECT_EQ(localDay(1709582400000), "2024-03-04"); });
}

}  // namespace
}  // namespace quendrix
