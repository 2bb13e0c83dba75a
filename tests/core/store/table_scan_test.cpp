// The writes a shop repeats all day and the lists it reads cost the same in a store of ten
// sales as in one of a million: none of their statements steps through a whole table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/dashboard/home_figures.h"
#include "core/platform/clock.h"
#include "core/sales/bills.h"
#include "core/sales/customers.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store_internal.h"
#include "core/sync/store_export.h"
#include "core/sync/sync_engine.h"
#include "tests/core/store/store_fixture.h"

namespace quendrix::testing {
namespace {

constexpr std::int64_t kToday = 1700000000000;  // 2023-11-14T22:13:20Z

// The quantities 1 to 5 at 250 each come to 15 * 250 = 3750, the amount the tests pay in cash.
// Change a quantity or the price and those sales are no longer paid exactly.
std::vector<SaleLine> fiveLines() {
    std::vector<SaleLine> lines;
    for (int i = 0; i < 5; ++i) {
        lines.push_back({"v" + std::to_string(i), "Basmati rice – 5 kg", 1.0 + i, 250, 0, 0});
    }
    return lines;
}

// A page of the change feed: products, variants, customers and sales, some already stored.
Json pulledPage(int first, int count) {
    Json page = Json::array();
    // Ids depend only on n, so two pages with overlapping ranges name the same records. The
    // "pulled-" prefix marks the sales that came from a page.
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        page.push_back({{"entity", "product"},
                        {"id", "p" + n},
                        {"version", i},
                        {"deleted", false},
                        {"data", {{"name", "Product " + n}, {"category_id", "c1"}}}});
        page.push_back({{"entity", "product_variant"},
                        {"id", "v" + n},
                        {"version", i},
                        {"deleted", false},
                        {"data", {{"product_id", "p" + n}, {"barcode", "8960" + n}}}});
        page.push_back({{"entity", "customer"},
                        {"id", "c" + n},
                        {"version", i},
                        {"deleted", false},
                        {"data", {{"name", "Customer " + n}}}});
        page.push_back(
            {{"entity", "sale"},
             {"id", "pulled-" + n},
             {"version", i},
             {"deleted", false},
             {"data",
              {{"number", "INV-D02-" + n}, {"sold_at", isoUtc(1e12 + i)}, {"grand_total", 100}}}});
    }
    return page;
}

struct Scan {
    std::string sql;
    int steps = 0;
};

// The statements of the connection that stepped through a table since the last call.
std::vector<Scan> scansSinceLast(LocalStore& store) {
    std::vector<Scan> out;
    sqlite3* db = LocalStoreAccess::handle(store);
    // This walks the statements still prepared on the connection; one that was finalized before
    // the call is not seen.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        // The last argument resets the counter after reading it, which is what limits each call to
        // the steps made since the one before.
        const int steps = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        if (steps > 0) out.push_back({sqlite3_sql(s), steps});
    }
    return out;
}

struct Case {
    const char* name;
    std::function<void(LocalStore&)> run;
};

// GoogleTest finds this by its name and uses it to print a parameter, which otherwise would appear
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TableScanTest : public StoreTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        setClockForTesting([] { return kToday; });
    }
    // The clock override is not part of the store, so it is cleared here to keep the fixed time
    // out of later tests.
    void TearDown() override { setClockForTesting({}); }
};

TEST_P(TableScanTest, NoStatementStepsThroughATable) {
    // Enough of everything that a scan would show as many steps.
    for (int i = 0; i < 30; ++i) recordSale(*store, fiveLines(), {{"pm-cash", 3750}}, "c1");
    // This stores records 0 to 29. The pulled page case then applies 20 to 49, so ten of each kind
    // exist already and twenty are new.
    applyChanges(*store, pulledPage(0, 30));
    // The result is dropped on purpose: the call clears the steps made while filling the store,
    // leaving those of the case alone to be counted.
    scansSinceLast(*store);
    GetParam().run(*store);
    for (const Scan& scan : scansSinceLast(*store)) {
        // ADD_FAILURE does not stop the loop, so one run names each offending statement.
        ADD_FAILURE() << scan.steps << " steps through a table: " << scan.sql;
    }
}

// The case names become part of the test names, which is why they are single words without spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    WhatAShopRepeats, TableScanTest,
    ::testing::Values(Case{"ASale",
                           [](LocalStore& s) {
                               recordSale(s, fiveLines(), {{"pm-cash", 3750}}, "c1");
                           }},
                      Case{"ACreditSale",
                           [](LocalStore& s) {
                               // Paying 100 of 3750 leaves 3650 owing, so this sale takes the
                               // credit path, for a customer that the pulled page has stored.
                               recordSale(s, fiveLines(), {{"pm-cash", 100}}, "c2");
                           }},
                      Case{"APulledPageOverStoredAndNewRecords",
                           [](LocalStore& s) { applyChanges(s, pulledPage(20, 30)); }},
                      Case{"TheLatestBills", [](LocalStore& s) { latestBills(s, 20); }},
                      Case{"TheHomeFigures", [](LocalStore& s) { readHomeFigures(s, kToday); }},
                      Case{"ThePendingCount", [](LocalStore& s) { pendingCount(s); }},
                      Case{"ACustomer",
                           [](LocalStore& s) { createCustomer(s, "Aslam", "03001234567"); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The outbox has no index on its ids: an import reads them once, not once for each entry.
TEST_F(StoreTest, AnImportStepsThroughTheOutboxOnce) {
    setClockForTesting([] { return kToday; });
    const Json device = {{"name", "Counter 1"}, {"doc_prefix", "K07"}};
    Json document;
    {
        // The old store and its folder live only in this block; the exported document is what
        // outlasts them.
        TempDir otherDir;
        auto old = openLocalStore((otherDir.path() / "business-pos.db").string());
        putSetting(*old, "device", device);
        for (int i = 0; i < 40; ++i) recordSale(*old, fiveLines(), {{"pm-cash", 3750}});
        document = exportUnsent(*old).document;
    }
    putSetting(*store, "device", device);
    for (int i = 0; i < 30; ++i) recordSale(*store, fiveLines(), {{"pm-cash", 3750}});
    // The same document is imported twice. The first pass queues its 40 entries, the second finds
    // them present and queues none.
    for (const std::size_t queued : {40u, 0u}) {
        // Taken before the import, this is the number of rows one pass can meet: 30 the first
        // time, 70 the second.
        const std::size_t before = store->count("outbox");
        scansSinceLast(*store);
        EXPECT_EQ(importUnsent(*store, document).queued, queued);
        int steps = 0;
        for (const Scan& scan : scansSinceLast(*store)) steps += scan.steps;
        // Reading the 30 rows again for each of 40 entries would take about 1200 steps, far over
        // the limit of 30.
        EXPECT_LE(steps, static_cast<int>(before));
    }
    // 30 entries of its own and 40 imported ones make 70, and the repeated import added nothing.
    EXPECT_EQ(store->count("outbox"), 70u);
    EXPECT_EQ(pendingCount(*store), 70u);
    setClockForTesting({});
}

}  // namespace
}  // namespace quendrix::testing
