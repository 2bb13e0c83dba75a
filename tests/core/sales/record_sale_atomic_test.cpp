// A sale, its mutation and its counters commit together: a store failure part way through
// leaves none of them, and a page applied by another connection never splits them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <set>
#include <thread>

#include "core/sales/customers.h"
#include "core/sales/record_sale.h"
#include "core/sync/sync_engine.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class RecordSaleAtomicTest : public testing::StoreTest {
  protected:
    // Makes every insert into `table` fail, as a full disk would, through a second raw
    // connection to the same file.
    void breakInsertsInto(const std::string& table) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        const std::string sql = "CREATE TRIGGER broken_" + table + " BEFORE INSERT ON \"" + table +
                                "\" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    static std::vector<SaleLine> lines() { return {{"v-1", "Milk", 2, 120, 0, 0}}; }
};

TEST_F(RecordSaleAtomicTest, StoreFailureAfterNumbersWereDrawnLeavesNothing) {
    putSetting(*store, "counter:INV", 5);
    breakInsertsInto("sale");  // fails after the counters and the outbox entry were written
    EXPECT_THROW(recordSale(*store, lines(), {{"pm", 240}}), StoreError);
    EXPECT_EQ(getSetting(*store, "counter:INV"), Json(5));
    EXPECT_FALSE(getSetting(*store, "counter:PAY"));
    EXPECT_EQ(store->count("outbox"), 0u);
    EXPECT_EQ(store->count("sale"), 0u);
}

TEST_F(RecordSaleAtomicTest, CustomerFailureLeavesNeitherCustomerNorMutation) {
    breakInsertsInto("outbox");
    EXPECT_THROW(createCustomer(*store, "Ali", "0300"), StoreError);
    EXPECT_EQ(store->count("customer"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
}

TEST_F(RecordSaleAtomicTest, SalesRecordedWhileAnotherConnectionAppliesPagesStayWhole) {
    setClockForTesting({});  // real time, so the two threads interleave naturally
    constexpr int kSales = 60;
    std::atomic<bool> selling{true};
    std::atomic<int> pages{0};
    std::atomic<int> splitSnapshots{0};

    // The sync job: its own connection applying pages of 500 pulled products and variants.
    std::thread sync([&] {
        auto conn = openAnother();
        int page = 0;
        while (selling.load()) {
            Json changes = Json::array();
            for (int i = 0; i < 250; ++i) {
                const std::string n = std::to_string(page) + "-" + std::to_string(i);
                changes.push_back({{"entity", "product"},
                                   {"id", "p" + n},
                                   {"version", page},
                                   {"deleted", false},
                                   {"data", {{"name", "Product " + n}}}});
                changes.push_back({{"entity", "product_variant"},
                                   {"id", "v" + n},
                                   {"version", page},
                                   {"deleted", false},
                                   {"data", {{"product_id", "p" + n}, {"sale_price", "10.00"}}}});
            }
            applyChanges(*conn, changes);
            putSetting(*conn, "cursor", ++page);
            pages.store(page);
        }
    });

    // A reader that must never see a sale without its entry and counter, or the reverse.
    std::thread reader([&] {
        auto conn = openAnother();
        while (selling.load()) {
            conn->readTransaction([&] {
                const auto sales = conn->count("sale");
                const auto entries = conn->count("outbox");
                const auto counter = getSetting(*conn, "counter:INV", Json(0)).value_or(Json(0));
                if (sales != entries || Json(sales) != counter) ++splitSnapshots;
            });
        }
    });

    std::set<std::string> numbers;
    for (int i = 0; i < kSales; ++i) {
        const Json sale = recordSale(*store, lines(), {{"pm", 240}});
        numbers.insert(sale["number"].get<std::string>());
    }
    // Let at least one page land after the last sale too.
    const int seen = pages.load();
    while (pages.load() < seen + 1) std::this_thread::yield();
    selling = false;
    sync.join();
    reader.join();

    EXPECT_EQ(splitSnapshots.load(), 0);
    EXPECT_GE(pages.load(), 1);
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kSales));
    EXPECT_EQ(store->count("sale"), static_cast<std::size_t>(kSales));
    EXPECT_EQ(getSetting(*store, "counter:INV"), Json(kSales));
    EXPECT_EQ(getSetting(*store, "counter:PAY"), Json(kSales));
    std::set<std::string> saleIds, recordIds;
    for (const Json& s : store->all("sale")) saleIds.insert(s["id"].get<std::string>());
    for (const Json& e : store->all("outbox")) {
        EXPECT_EQ(e["status"], "pending");
        recordIds.insert(e["payload"]["record_id"].get<std::string>());
    }
    EXPECT_EQ(saleIds, recordIds);
    EXPECT_EQ(*numbers.begin(), "INV-D00-000001");
    EXPECT_EQ(*numbers.rbegin(), "INV-D00-0000" + std::to_string(kSales));
}

}  // namespace
}  // namespace quendrix
