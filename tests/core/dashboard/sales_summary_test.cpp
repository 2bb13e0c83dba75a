/*
 * Checks how a list of sale records is added up into today's figures and a chart of local days
 * that ends with today. Most tests build records with sale(), pass them to salesSummary with a
 * fixed time and compare the sums by day index, where week[6] is today and week[0] is six days
 * earlier. They fix which records count, which day a time belongs to and how odd values are read.
 * Local days depend on the process-wide time zone, so a test that changes it has to put it back.
 * The last test covers the rounding alone.
 */
#include "core/dashboard/sales_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/store/stored_time.h"

namespace quendrix {
namespace {

// TZ=Asia/Karachi: local time is UTC + 5 hours.
const std::int64_t kNow = fromLocal(2024, 5, 2, 15, 0, 0);

// The amounts are Json and not double, so that tests can also pass text, null, a boolean or an
// object. The time is written as UTC text; tests that need another form replace sold_at
// afterwards.
Json sale(Json grandTotal, std::int64_t soldAt, Json due = 0, const char* kind = "sale") {
    return Json{{"id", "s"},
                {"kind", kind},
                {"grand_total", std::move(grandTotal)},
                {"due_total", std::move(due)},
                {"sold_at", isoUtc(soldAt)}};
}

std::int64_t today(int hour = 10) { return fromLocal(2024, 5, 2, hour, 0, 0); }
// The day number may drop to zero or below and is carried into the month before: daysAgo(6) asks
// for day -4 of May, which is 26 April.
std::int64_t daysAgo(int days) { return fromLocal(2024, 5, 2 - days, 12, 0, 0); }

TEST(SalesSummary, EmptyListGivesZerosAndSevenEmptyDays) {
    const auto s = salesSummary({}, kNow);
    EXPECT_EQ(s.todayTotal, 0);
    EXPECT_EQ(s.todayCount, 0);
    EXPECT_EQ(s.todayDue, 0);
    // The best day is 1 and not 0 even without sales.
    EXPECT_EQ(s.best, 1);
    ASSERT_EQ(s.week.size(), 7u);
    const char* keys[] = {"2024-04-26", "2024-04-27", "2024-04-28", "2024-04-29",
                          "2024-04-30", "2024-05-01", "2024-05-02"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.week[i].key, keys[i]);
        EXPECT_EQ(s.week[i].total, 0);
        EXPECT_EQ(s.week[i].count, 0);
    }
    // A day's date is its local midnight, not midnight in UTC.
    EXPECT_EQ(s.week.front().date, fromLocal(2024, 4, 26));
    EXPECT_EQ(s.week.back().date, fromLocal(2024, 5, 2));
}

TEST(SalesSummary, ReturnLowersTheTotalButIsNoBill) {
    const std::vector<Json> sales{sale(500, today(9)), sale("250.50", today(11)),
                                  sale(100, today(12), 0, "return")};
    // 500 + 250.50 - 100 = 650.5, while the count stays at the two sales.
    const auto s = salesSummary(sales, kNow);
    EXPECT_DOUBLE_EQ(s.todayTotal, 650.5);
    EXPECT_EQ(s.todayCount, 2);
    EXPECT_EQ(s.week.back().count, 2);
    EXPECT_DOUBLE_EQ(s.week.back().total, 650.5);
    EXPECT_DOUBLE_EQ(s.best, 650.5);
}

TEST(SalesSummary, CreditCountsOnlyForSales) {
    const std::vector<Json> sales{sale(1000, today(), 400), sale(60, today(), 50, "return")};
    // The 50 due on the return is neither added nor subtracted; only the sale's 400 remains.
    EXPECT_DOUBLE_EQ(salesSummary(sales, kNow).todayDue, 400);
}

TEST(SalesSummary, VoidedSalesCountNowhere) {
    Json byStatus = sale(300, today());
    byStatus["status"] = "void";
    Json byTime = sale(300, today());
    byTime["voided_at"] = "2024-05-02T06:00:00.000Z";
    Json notVoided = sale(70, today(), 20);
    notVoided["voided_at"] = nullptr;
    notVoided["status"] = "completed";
    Json emptyVoidTime = sale(30, today());
    emptyVoidTime["voided_at"] = "";
    // Either mark alone voids a sale: the status "void" or a filled voided_at. A null or empty
    // voided_at does not, so 70 + 30 = 100 is left from two bills.
    const std::vector<Json> sales{byStatus, byTime, notVoided, emptyVoidTime};
    const auto s = salesSummary(sales, kNow);
    EXPECT_DOUBLE_EQ(s.todayTotal, 100);
    EXPECT_EQ(s.todayCount, 2);
    EXPECT_DOUBLE_EQ(s.todayDue, 20);
}

TEST(SalesSummary, ServerTimeCountsForItsLocalDay) {
    Json late = sale(80, 0);
    late["sold_at"] = "2024-05-01 22:30:00";  // 03:30 on 2 May in Karachi
    const auto s = salesSummary(std::vector<Json>{late}, kNow);
    EXPECT_DOUBLE_EQ(s.todayTotal, 80);
    EXPECT_EQ(s.week[5].total, 0);
    EXPECT_EQ(s.week[6].count, 1);
}

TEST(SalesSummary, UnreadableOrMissingTimesAreSkipped) {
    Json bad = sale(80, 0);
    bad["sold_at"] = "soon";
    Json missing = sale(80, 0);
    missing.erase("sold_at");
    // A plain number is not taken as a time, even where it would be a valid moment of today.
    Json number = sale(80, 0);
    number["sold_at"] = today();
    // Entries that are not objects are passed over like records without a time, so one odd entry
    // does not stop the summary.
    const std::vector<Json> sales{bad, missing, number, Json("not a record"), Json()};
    const auto s = salesSummary(sales, kNow);
    EXPECT_EQ(s.todayTotal, 0);
    for (const auto& day : s.week) EXPECT_EQ(day.count, 0);
}

TEST(SalesSummary, DaysOutsideTheChartCountNowhere) {
    // The first sale is one day too old and the third lies one second into tomorrow. The last is
    // later than kNow but still counts, because today runs to midnight and not to the current
    // time. That leaves 20 + 80 = 100 in the chart.
    const std::vector<Json> sales{sale(10, daysAgo(7)), sale(20, daysAgo(6)),
                                  sale(40, fromLocal(2024, 5, 3, 0, 0, 1)),
                                  sale(80, fromLocal(2024, 5, 2, 23, 59, 59))};
    const auto s = salesSummary(sales, kNow);
    EXPECT_DOUBLE_EQ(s.week.front().total, 20);
    EXPECT_DOUBLE_EQ(s.week.back().total, 80);
    EXPECT_DOUBLE_EQ(s.todayTotal, 80);
    double sum = 0;
    for (const auto& day : s.week) sum += day.total;
    EXPECT_DOUBLE_EQ(sum, 100);
}

TEST(SalesSummary, WeekOfZeroOrNegativeDaysHasBestOne) {
    // The two days total -100 and 0.4, so the highest day is below 1 and best stays at its lower
    // limit. The day's own total keeps its minus sign.
    const std::vector<Json> sales{sale(100, daysAgo(2), 0, "return"), sale(0.4, daysAgo(1))};
    const auto s = salesSummary(sales, kNow);
    EXPECT_EQ(s.best, 1);
    EXPECT_DOUBLE_EQ(s.week[4].total, -100);
}

TEST(SalesSummary, SumsAreRoundedPlainly) {
    const std::vector<Json> sales{sale(0.1, today(), 0.1), sale(0.2, today(), 0.2)};
    const auto s = salesSummary(sales, kNow);
    // Compared exactly on purpose: 0.1 + 0.2 is 0.30000000000000004 in binary, so this passes only
    // if the sum has been rounded. EXPECT_DOUBLE_EQ would accept the unrounded sum as well.
    EXPECT_EQ(s.todayTotal, 0.3);
    EXPECT_EQ(s.todayDue, 0.3);
    EXPECT_EQ(s.week.back().total, 0.3);
}

TEST(SalesSummary, AmountsAsTextAreNumbersAndOtherValuesZero) {
    // Text is trimmed and may use an exponent, so the total is 12.5 + 0 + 0 + 100. An unreadable
    // amount counts as zero but its record still counts as a bill, hence four.
    const std::vector<Json> sales{sale(" 12.5 ", today(), "2"), sale("abc", today(), true),
                                  sale(nullptr, today(), Json::object()), sale("1e2", today())};
    const auto s = salesSummary(sales, kNow);
    EXPECT_DOUBLE_EQ(s.todayTotal, 112.5);
    EXPECT_EQ(s.todayCount, 4);
    EXPECT_DOUBLE_EQ(s.todayDue, 2);
}

TEST(SalesSummary, WeekCrossesMonthAndYearEnds) {
    struct Case {
        std::int64_t now;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {fromLocal(2024, 1, 3, 8, 0, 0), "2023-12-28", "2024-01-03"},
        {fromLocal(2024, 3, 2, 0, 0, 0), "2024-02-25", "2024-03-02"},
        {fromLocal(2023, 3, 1, 23, 59, 59), "2023-02-23", "2023-03-01"},
        {fromLocal(2024, 12, 31, 12, 0, 0), "2024-12-25", "2024-12-31"},
    };
    for (const auto& c : cases) {
        const auto s = salesSummary({}, c.now);
        ASSERT_EQ(s.week.size(), 7u);
        EXPECT_EQ(s.week.front().key, c.first);
        EXPECT_EQ(s.week.back().key, c.last);
        for (std::size_t i = 1; i < 7; ++i) {
            // Exactly 24 hours apart, which holds here only because Karachi has no daylight
            // saving.
            EXPECT_EQ(s.week[i].date - s.week[i - 1].date, 86'400'000) << s.week[i].key;
        }
    }
    // The leap day is one of the chart's days.
    const auto leap = salesSummary({}, fromLocal(2024, 3, 2, 9, 0, 0));
    EXPECT_EQ(leap.week[4].key, "2024-02-29");
}

TEST(SalesSummary, CountsSalesOnEarlierDaysOfTheWeek) {
    // The third day back is 29 April, index 3: 100 + 50.25 - 30 = 120.25. The 10 due there must
    // not reach todayDue, which covers today alone.
    const std::vector<Json> sales{sale(100, daysAgo(3)), sale(50.25, daysAgo(3), 10),
                                  sale(30, daysAgo(3), 0, "return")};
    const auto s = salesSummary(sales, kNow);
    EXPECT_DOUBLE_EQ(s.week[3].total, 120.25);
    EXPECT_EQ(s.week[3].count, 2);
    EXPECT_DOUBLE_EQ(s.best, 120.25);
    EXPECT_EQ(s.todayTotal, 0);
    EXPECT_EQ(s.todayDue, 0);
}

TEST(SalesSummary, DayBoundariesHoldInAnyOrder) {
    // Each amount is a different power of two, so a wrong total shows which sale went to the wrong
    // day. 30 April gets 8, 1 May gets 1 + 4 + 32 = 37 and 2 May gets 2 + 16 = 18. The times are
    // out of order on purpose and lie on midnight or one millisecond to either side.
    const std::vector<Json> sales{sale(1, fromLocal(2024, 5, 1, 23, 59, 59, 999)),
                                  sale(2, fromLocal(2024, 5, 2, 0, 0, 0)),
                                  sale(4, fromLocal(2024, 5, 1, 0, 0, 0)),
                                  sale(8, fromLocal(2024, 4, 30, 23, 59, 59, 999)),
                                  sale(16, fromLocal(2024, 5, 2, 0, 0, 0, 1)),
                                  sale(32, fromLocal(2024, 5, 1, 12, 0, 0))};
    const auto s = salesSummary(sales, kNow);
    EXPECT_DOUBLE_EQ(s.week[4].total, 8);
    EXPECT_DOUBLE_EQ(s.week[5].total, 37);
    EXPECT_DOUBLE_EQ(s.week[6].total, 18);
    EXPECT_DOUBLE_EQ(s.todayTotal, 18);
}

// Sets another zone for one test and puts Karachi back afterwards.
class OtherTimeZone {
  public:
    explicit OtherTimeZone(const char* zone) {
        // TZ belongs to the whole process, and tzset makes the C library read it again.
        setenv("TZ", zone, 1);
        tzset();
    }
    // Runs on each way out of the test, also when a failed ASSERT returns early, so the tests
    // after it see Karachi again.
    ~OtherTimeZone() {
        setenv("TZ", "Asia/Karachi", 1);
        tzset();
    }
};

TEST(SalesSummary, DaylightSavingChangesAtMidnightKeepEveryDayRight) {
    // Sao Paulo left summer time at midnight on 18 Feb 2018 (back to 23:00 on the 17th)
    // and began it at midnight on 4 Nov 2018 (on to 01:00).
    OtherTimeZone zone("America/Sao_Paulo");
    for (const char* nowText : {"2018-02-20T15:00:00Z", "2018-11-06T15:00:00Z"}) {
        SCOPED_TRACE(nowText);
        const std::int64_t now = *readStoredTime(std::string(nowText));
        std::vector<Json> sales;
        // One sale every 20 minutes over the last eight days, newest first.
        for (std::int64_t t = now; t > now - 8 * 86'400'000LL; t -= 20 * 60'000) {
            // Eight days are more than the chart's seven, so sales also fall before its first day.
            // Each amount is 1, which makes a day's total equal to its count.
            sales.push_back(sale(1, t));
        }
        const auto s = salesSummary(sales, now);
        ASSERT_EQ(s.week.size(), 7u);
        for (const auto& day : s.week) {
            int expected = 0;
            for (const auto& one : sales) {
                // The expected count comes from each sale's own local day and not from day
                // boundaries, so a boundary placed an hour off shows up as a difference.
                if (localDay(*readStoredTime(one["sold_at"])) == day.key) ++expected;
            }
            EXPECT_EQ(day.count, expected) << day.key;
            EXPECT_EQ(day.total, expected) << day.key;
            // A day's date must lie inside that day even where midnight does not exist, as on 4
            // November, which starts at 01:00.
            EXPECT_EQ(localDay(day.date), day.key);
        }
        for (std::size_t i = 1; i < s.week.size(); ++i) {
            EXPECT_GT(s.week[i].date, s.week[i - 1].date);
        }
    }
    // The short and the long day are both in the chart.
    const auto feb = salesSummary({}, *readStoredTime("2018-02-20T15:00:00Z"));
    EXPECT_EQ(feb.week[3].key, "2018-02-17");
    // The clock went back at the end of 17 February, so that day has 25 hours and a fixed step of
    // 24 would miss the next midnight.
    EXPECT_EQ(feb.week[4].date - feb.week[3].date, 25 * 3'600'000LL);
}

TEST(SalesSummary, TakesOtherDayCounts) {
    EXPECT_EQ(salesSummary({}, kNow, 1).week.size(), 1u);
    // Thirty days include today, so the first is 29 days before 2 May.
    EXPECT_EQ(salesSummary({}, kNow, 30).week.front().key, "2024-04-03");
    EXPECT_TRUE(salesSummary({}, kNow, 0).week.empty());
}

TEST(RoundPlain, RoundsTiesTowardPositiveInfinityWithoutAnAddend) {
    struct Case {
        double in, out;
    };
    // Ties go up on both sides of zero: 12.5 hundredths become 13, but -12.5 become -12.
    const Case cases[] = {
        {0.125, 0.13}, {-0.125, -0.12},   {2.5, 2.5},          {0.1 + 0.2, 0.3},
        {1.005, 1.0},  // 100.49999… stays below the tie
        {-0.001, 0},   {123.456, 123.46}, {-123.455, -123.45}, {1e9 + 0.004, 1e9},
    };
    for (const auto& c : cases) EXPECT_EQ(roundPlain(c.in), c.out) << c.in;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked apart; a negative zero could
    // be printed as "-0".
    EXPECT_FALSE(std::signbit(roundPlain(-0.001)));
}

}  // namespace
}  // namespace quendrix
