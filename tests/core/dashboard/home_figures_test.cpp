/*
 * Checks the home page figures as read from a real store file rather than from a prepared list.
 * Each test puts sale records into a fresh store, calls readHomeFigures with the fixed time kNow
 * and compares the day's sums, the seven-day chart, the recent bills and the milk flag. The sales
 * carry local times around kNow, so the expected values hold only in the zone the tests run in.
 */
#include "core/dashboard/home_figures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/clock.h"
#include "core/platform/local_time.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;

class HomeFiguresTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "home-figures-XXXXXX").string();
        // mkdtemp overwrites the six X letters in place, so it needs a writable buffer; afterwards
        // the pattern holds the name of the directory it made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_store = openLocalStore((m_dir / "business-pos.db").string());
    }
    void TearDown() override {
        // The store is closed before its directory is deleted, so no open database file is left
        // behind.
        m_store.reset();
        fs::remove_all(m_dir);
    }

    void putSale(const std::string& id, double total, std::int64_t soldAt, double due = 0,
                 const char* kind = "sale") {
        m_store->put("sale", Json{{"id", id},
                                  {"number", "D1-" + id},
                                  {"kind", kind},
                                  {"grand_total", total},
                                  {"due_total", due},
                                  {"sold_at", isoUtc(soldAt)}});
    }

    fs::path m_dir;
    std::unique_ptr<LocalStore> m_store;
};

const std::int64_t kNow = fromLocal(2024, 5, 2, 15, 0, 0);

TEST_F(HomeFiguresTest, EmptyStoreGivesEmptyFigures) {
    const auto figures = readHomeFigures(*m_store, kNow);
    EXPECT_EQ(figures.summary.todayTotal, 0);
    EXPECT_EQ(figures.summary.week.size(), 7u);
    EXPECT_EQ(figures.summary.best, 1);
    EXPECT_TRUE(figures.recentBills.empty());
    EXPECT_FALSE(figures.milk);
}

TEST_F(HomeFiguresTest, RecentBillsAreTheFiveNewestWithVoidsAndReturns) {
    // The sales fall on the full hours from 8:00 to 15:00, so the return at 14:30 sorts between s7
    // and s6. The voided s6 stays in the list but not in the sums: seven sales of 100 less the 40
    // returned give 660. The 30 due is on s1, which is too old for the list yet still counted.
    for (int i = 0; i < 8; ++i) {
        putSale("s" + std::to_string(i), 100, fromLocal(2024, 5, 2, 8 + i, 0, 0), i == 1 ? 30 : 0);
    }
    putSale("r", 40, fromLocal(2024, 5, 2, 14, 30, 0), 0, "return");
    Json voided = *m_store->get("sale", "s6");
    voided["status"] = "void";
    m_store->put("sale", voided);
    // A sale without a time has no place in the time index and is not read.
    m_store->put("sale", Json{{"id", "untimed"}, {"grand_total", 999}});

    const auto figures = readHomeFigures(*m_store, kNow);
    ASSERT_EQ(figures.recentBills.size(), 5u);
    const char* ids[] = {"s7", "r", "s6", "s5", "s4"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(figures.recentBills[i]["id"].get<std::string>(), ids[i]);
    EXPECT_DOUBLE_EQ(figures.summary.todayTotal, 7 * 100 - 40);
    EXPECT_EQ(figures.summary.todayCount, 7);
    EXPECT_DOUBLE_EQ(figures.summary.todayDue, 30);
}

TEST_F(HomeFiguresTest, CountsOnlyTheLatestTwoThousandSales) {
    m_store->transaction({"sale"}, [&] {
        for (int i = 0; i < 2000; ++i) {
            // The seconds run past 59 and carry over: i = 1999 means 12:33:19, the newest sale and
            // still before kNow.
            putSale("new" + std::to_string(i), 1, fromLocal(2024, 5, 2, 12, 0, i));
        }
        for (int i = 0; i < 3; ++i)
            putSale("old" + std::to_string(i), 1000, fromLocal(2024, 5, 1, 9, 0, i));
    });
    const auto figures = readHomeFigures(*m_store, kNow);
    EXPECT_DOUBLE_EQ(figures.summary.todayTotal, 2000);
    // Yesterday would show 3000 if the three older sales were read.
    EXPECT_EQ(figures.summary.week[5].total, 0);
    EXPECT_EQ(figures.recentBills.front()["id"], "new1999");
}

TEST_F(HomeFiguresTest, MilkFlagFollowsSyncedSubscriptions) {
    m_store->put("other", Json{{"entity", "milk_route"}, {"id", "1"}, {"version", 1}});
    EXPECT_FALSE(readHomeFigures(*m_store, kNow).milk);
    m_store->put("other", Json{{"entity", "milk_subscription"}, {"id", "7"}, {"version", 3}});
    EXPECT_TRUE(readHomeFigures(*m_store, kNow).milk);
}

TEST_F(HomeFiguresTest, ReadsWhatAnotherConnectionCommitted) {
    auto other = openLocalStore(m_store->path());
    other->transaction({"sale"}, [&] {
        // Amounts arrive as text and the time has no zone mark; read as UTC it is 09:00 in
        // Karachi, so the sale belongs to today.
        other->put("sale", Json{{"id", "pulled"},
                                {"kind", "sale"},
                                {"grand_total", "125.25"},
                                {"due_total", "25"},
                                {"sold_at", "2024-05-02 04:00:00"}});
    });
    const auto figures = readHomeFigures(*m_store, kNow);
    EXPECT_DOUBLE_EQ(figures.summary.todayTotal, 125.25);
    EXPECT_DOUBLE_EQ(figures.summary.todayDue, 25);
    ASSERT_EQ(figures.recentBills.size(), 1u);
}

}  // namespace
}  // namespace quendrix
