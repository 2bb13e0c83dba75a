/*
 * Checks the two status texts of the dashboard: the greeting for the hour and the age of the last
 * sync. Both are compared in Urdu and in English at the exact moments where the wording changes.
 * syncAge sorts the elapsed time into a kind and a minute count, and syncAgeText gives the
 * matching wording, using the date formatter passed in once the age is shown as a time.
 */
#include "core/dashboard/greeting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/platform/local_time.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

TEST(Greeting, FollowsTheLocalHour) {
    struct Case {
        int hour, minute;
        const char* urdu;
        const char* english;
    };
    const Case cases[] = {
        {0, 0, "صبح بخیر", "Good morning"},      {11, 59, "صبح بخیر", "Good morning"},
        {12, 0, "دوپہر بخیر", "Good afternoon"}, {16, 59, "دوپہر بخیر", "Good afternoon"},
        {17, 0, "شام بخیر", "Good evening"},     {23, 59, "شام بخیر", "Good evening"},
    };
    for (const auto& c : cases) {
        // The 59 seconds put 11:59 at 11:59:59, the last second of the morning, so the change
        // falls on the full hour.
        const auto now = fromLocal(2024, 5, 1, c.hour, c.minute, 59);
        EXPECT_EQ(greeting(now), c.urdu) << c.hour << ":" << c.minute;
        EXPECT_EQ(translate(greeting(now), "en"), c.english);
    }
}

// Passed in place of a real date formatter, it shows the raw milliseconds, so the expected text
// does not depend on a time zone or date format.
std::string fakeDateTime(std::int64_t t) { return "<" + std::to_string(t) + ">"; }

TEST(SyncAgeText, CountsMinutesWithHalfAMinuteGoingUp) {
    const std::int64_t last = fromLocal(2024, 5, 1, 10, 0, 0);
    struct Case {
        std::int64_t elapsedMs;
        const char* urdu;
        const char* english;
    };
    const std::string since = "<" + std::to_string(last) + ">";
    // Adding half a minute and dividing gives the count: 89'999 + 30'000 = 119'999, which holds
    // one full minute.
    const Case cases[] = {
        {0, "ابھی ابھی سنک ہوا", "Synced just now"},
        {29'999, "ابھی ابھی سنک ہوا", "Synced just now"},
        {30'000, "1 منٹ پہلے سنک ہوا", "1 minutes since sync"},
        {89'999, "1 منٹ پہلے سنک ہوا", "1 minutes since sync"},
        {5 * 60'000, "5 منٹ پہلے سنک ہوا", "5 minutes since sync"},
        {59 * 60'000 + 29'000, "59 منٹ پہلے سنک ہوا", "59 minutes since sync"},
        // A clock set before the last sync.
        {-3 * 3'600'000, "ابھی ابھی سنک ہوا", "Synced just now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        EXPECT_EQ(syncAgeText(last, last + c.elapsedMs, "ur", fakeDateTime), c.urdu);
        EXPECT_EQ(syncAgeText(last, last + c.elapsedMs, "en", fakeDateTime), c.english);
    }
}

TEST(SyncAgeText, AnHourOrMoreShowsTheLastSyncTime) {
    const std::int64_t last = fromLocal(2024, 5, 1, 10, 0, 0);
    const std::string when = fakeDateTime(last);
    // 59 min 30 s already rounds up to 60 minutes and so leaves the minute wording. The LL suffix
    // is needed for 40 days, 3'456'000'000 ms, which does not fit a 32-bit int.
    for (std::int64_t elapsed : {59 * 60'000LL + 30'000, 3'600'000LL, 40LL * 86'400'000}) {
        EXPECT_EQ(syncAgeText(last, last + elapsed, "ur", fakeDateTime), "آخری سنک: " + when);
        EXPECT_EQ(syncAgeText(last, last + elapsed, "en", fakeDateTime), "Last sync: " + when);
        EXPECT_EQ(syncAge(last, last + elapsed).kind, SyncAge::Kind::Since);
    }
}

TEST(SyncAgeText, WithoutASyncSaysSo) {
    EXPECT_EQ(syncAgeText(std::nullopt, 0, "ur", fakeDateTime), "ابھی سنک نہیں ہوا");
    EXPECT_EQ(syncAgeText(std::nullopt, 0, "en", fakeDateTime), "Not synced yet");
    EXPECT_EQ(syncAge(std::nullopt, 0).kind, SyncAge::Kind::Never);
}

TEST(SyncAge, GivesTheMinuteCount) {
    // A last sync at time 0 is a real time, unlike nullopt. One millisecond more would round to 60
    // minutes and change the kind to Since.
    EXPECT_EQ(syncAge(0, 59 * 60'000 + 29'999).minutes, 59);
    EXPECT_EQ(syncAge(0, 59 * 60'000 + 29'999).kind, SyncAge::Kind::Minutes);
    EXPECT_EQ(syncAge(0, 29'999).kind, SyncAge::Kind::JustNow);
}

}  // namespace
}  // namespace quendrix
