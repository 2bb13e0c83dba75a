/*
 * Checks how stored time texts become instants in epoch milliseconds and how instants become local
 * calendar days. Expected instants are worked out by the constexpr utc() helper, independently of
 * the code under test. One parameterised test runs the tables of readable and refused texts, and
 * the remaining tests cover non-text values, the round trip through isoUtc and the step from a
 * server time to a local day. The expected local results hold only in the time zone that the
 * shared fixture demands.
 */
#include "core/store/stored_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/platform/clock.h"
#include "core/platform/local_time.h"

namespace quendrix {
namespace {

// The tests run with TZ=Asia/Karachi: five hours ahead of UTC all year.
class KarachiTime : public testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so a wrong or unset TZ shows as
    // this one clear failure and not as times that are hours off.
    void SetUp() override { ASSERT_STREQ(std::getenv("TZ"), "Asia/Karachi"); }
};

constexpr std::int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    // Days from civil, enough for the years used here.
    y -= mo <= 2;
    // Plain division is enough for the years used here; a negative year would need rounding down.
    const std::int64_t era = y / 400;
    const std::int64_t yoe = y - era * 400;
    // Years are counted from 1 March, which puts the leap day last. For 1 January 1970 the year is
    // 1969 and the month 10, so doy = 1532 / 5 = 306, doe = 135080, and 4 * 146097 + 135080 -
    // 719468 gives day 0.
    const std::int64_t doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + doe - 719468;
    return ((days * 24 + h) * 60 + mi) * 60'000 + s * 1000LL + ms;
}

TEST_F(KarachiTime, DateKeyIsTheLocalDateZeroFilled) {
    struct Case {
        std::int64_t instant;
        const char* key;
    };
    // Adding five hours gives the key: 18:59:59.999 is still 23:59:59.999 on the same day, while
    // 19:00 is 00:00 on the next. The 1969 case is a negative instant.
    const Case cases[] = {
        {utc(2024, 5, 1, 0, 0), "2024-05-01"},    {utc(2024, 5, 1, 18, 59, 59, 999), "2024-05-01"},
        {utc(2024, 5, 1, 19, 0), "2024-05-02"},    // local midnight
        {utc(2023, 12, 31, 19, 0), "2024-01-01"},  // the year turns locally first
        {utc(2024, 2, 28, 20, 0), "2024-02-29"},  {utc(2024, 9, 8, 3, 4), "2024-09-08"},
        {utc(1969, 12, 31, 23, 0), "1970-01-01"},  // before the epoch
    };
    for (const auto& c : cases) EXPECT_EQ(localDay(c.instant), c.key) << c.instant;
}

struct TimeCase {
    const char* text;
    std::optional<std::int64_t> expected;
};

class ReadStoredTime : public KarachiTime, public testing::WithParamInterface<TimeCase> {};

TEST_P(ReadStoredTime, ReadsOrRefuses) {
    const auto& c = GetParam();
    EXPECT_EQ(readStoredTime(std::string_view(c.text)), c.expected) << c.text;
    // The Json overload must agree with the text overload on each case, refusals included.
    EXPECT_EQ(readStoredTime(Json(c.text)), c.expected) << c.text;
}

// An offset is subtracted to reach UTC: 10:00 at -0130 is 11:30. Digits after the point are a
// fraction of a second, so ".5" is 500 ms and ".1" is 100 ms.
INSTANTIATE_TEST_SUITE_P(
    Readable, ReadStoredTime,
    testing::Values(
        // The device's own form.
        TimeCase{"2024-03-05T07:08:09.010Z", utc(2024, 3, 5, 7, 8, 9, 10)},
        // The server's form is UTC.
        TimeCase{"2024-05-01 22:30:00", utc(2024, 5, 1, 22, 30)},
        TimeCase{"2024-05-01 22:30", utc(2024, 5, 1, 22, 30)},
        TimeCase{"2024-05-01 22:30:00.5", utc(2024, 5, 1, 22, 30, 0, 500)},
        // A date alone is UTC midnight.
        TimeCase{"2024-05-01", utc(2024, 5, 1)},
        // Without a zone the time is local.
        TimeCase{"2024-05-01T10:00:00", utc(2024, 5, 1, 5, 0)},
        TimeCase{"2024-05-01T10:00", utc(2024, 5, 1, 5, 0)},
        // Offsets and fractions of any length.
        TimeCase{"2024-05-01T10:00:00+05:00", utc(2024, 5, 1, 5, 0)},
        TimeCase{"2024-05-01T10:00:00-0130", utc(2024, 5, 1, 11, 30)},
        TimeCase{"2024-05-01T00:30Z", utc(2024, 5, 1, 0, 30)},
        TimeCase{"2024-05-01T10:00:00.1Z", utc(2024, 5, 1, 10, 0, 0, 100)},
        TimeCase{"2024-05-01T10:00:00.123456789Z", utc(2024, 5, 1, 10, 0, 0, 123)},
        TimeCase{"2024-02-29T23:59:59.999Z", utc(2024, 2, 29, 23, 59, 59, 999)},
        TimeCase{"1969-12-31T23:59:59Z", utc(1969, 12, 31, 23, 59, 59)}));

// Impossible dates and times are refused and not carried over into the next month, day or hour: 29
// February 2023 must not turn into 1 March.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReadStoredTime,
    testing::Values(TimeCase{"", std::nullopt}, TimeCase{"yesterday", std::nullopt},
                    TimeCase{"2024-13-01", std::nullopt}, TimeCase{"2023-02-29", std::nullopt},
                    TimeCase{"2024-04-31T10:00Z", std::nullopt},
                    TimeCase{"2024-05-01T24:00Z", std::nullopt},
                    TimeCase{"2024-05-01T10:60Z", std::nullopt},
                    TimeCase{"2024-05-01T10Z", std::nullopt},
                    TimeCase{"2024-05-01T10:00:00.Z", std::nullopt},
                    TimeCase{"2024-05-01T10:00:00Zjunk", std::nullopt},
                    TimeCase{"2024-05-01T10:00:00+5", std::nullopt},
                    TimeCase{"2024-05-01 22:30:00Z", std::nullopt},  // becomes "...ZZ"
                    TimeCase{"2024-5-1", std::nullopt}, TimeCase{"24-05-01", std::nullopt},
                    TimeCase{" 2024-05-01", std::nullopt}));

TEST_F(KarachiTime, OnlyTextIsATime) {
    EXPECT_EQ(readStoredTime(Json()), std::nullopt);
    // Read as epoch milliseconds this would be 08:00 UTC on 1 May 2024, yet a number is refused.
    EXPECT_EQ(readStoredTime(Json(1714550400000)), std::nullopt);
    EXPECT_EQ(readStoredTime(Json::object()), std::nullopt);
}

TEST_F(KarachiTime, DeviceTimesReadBackUnchanged) {
    for (std::int64_t t :
         {utc(2024, 1, 1), utc(2024, 12, 31, 23, 59, 59, 999), utc(1973, 11, 29)}) {
        EXPECT_EQ(readStoredTime(isoUtc(t)), t);
    }
}

TEST_F(KarachiTime, ServerTimeLateInTheUtcDayIsTheNextLocalDay) {
    const auto t = readStoredTime(std::string_view("2024-05-01 22:30:00"));
    ASSERT_TRUE(t);
    // 22:30 UTC is 03:30 in Karachi on the following day.
    EXPECT_EQ(localDay(*t), "2024-05-02");
}

}  // namespace
}  // namespace quendrix
