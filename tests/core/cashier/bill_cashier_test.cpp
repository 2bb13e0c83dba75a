#include "core/cashier/bill_cashier.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/sales/business_rule_error.h"
#include "core/sales/sales_fixture.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

class BillCashierTest : public testing::StoreTest {
  protected:
    SaleRequest bill() const {
        SaleRequest request;
        request.lines = {{"v-1", "Rice", 2, 150, 0, 0}};
        request.payments = {{"pm-cash", 300}};
        return request;
    }
    const CashierMark ali{"cashier-ali-0001", "Ali Raza"};
};

TEST_F(BillCashierTest, TheBillKeepsItsCashierAcrossARestart) {
    const Json first = recordSaleBy(*store, bill(), ali);
    const Json second = recordSaleBy(*store, bill(), CashierMark{"cashier-sara", "سارہ"});
    const Json unsigned_ = recordSaleBy(*store, bill(), std::nullopt);
    store.reset();
    store = openAnother();

    const auto one = billCashierOf(*store, first["id"].get<std::string>());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->cashier.id, ali.id);
    EXPECT_EQ(one->cashier.name, ali.name);
    EXPECT_EQ(one->number, first["number"]);
    EXPECT_EQ(one->savedAt, "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(billCashierOf(*store, second["id"].get<std::string>())->cashier.name, "سارہ");
    EXPECT_FALSE(billCashierOf(*store, unsigned_["id"].get<std::string>()));
    EXPECT_EQ(store->count("sale"), 3u);
}

// The synced sale and its mutation carry nothing of who saved it.
TEST_F(BillCashierTest, NothingOfTheCashierIsPushed) {
    const Json sale = recordSaleBy(*store, bill(), ali);
    const Json plain = recordSale(*store, bill());
    EXPECT_EQ(sale.size(), plain.size());
    for (const auto& [key, value] : sale.items()) EXPECT_TRUE(plain.contains(key)) << key;
    ASSERT_EQ(pendingCount(*store), 2u);
    for (const char* table : {"outbox", "sale", "meta"}) {
        for (const Json& record : store->all(table)) {
            const std::string text = record.dump();
            EXPECT_EQ(text.find(ali.id), std::string::npos) << table;
            EXPECT_EQ(text.find(ali.name), std::string::npos) << table;
        }
    }
}

// A line that cannot be written fails the save whole: no sale, no outbox entry, no number.
TEST_F(BillCashierTest, ALineThatCannotBeWrittenStoresNoBill) {
    const Json before = recordSale(*store, bill());
    std::filesystem::create_directories(billCashiersPath(*store));  // no file can go there
    EXPECT_THROW(recordSaleBy(*store, bill(), ali), std::runtime_error);
    EXPECT_EQ(store->count("sale"), 1u);
    EXPECT_EQ(pendingCount(*store), 1u);
    std::filesystem::remove(billCashiersPath(*store));
    // The number of the refused save was not used up.
    EXPECT_EQ(before["number"], "INV-D00-000001");
    EXPECT_EQ(recordSaleBy(*store, bill(), ali)["number"], "INV-D00-000002");
}

TEST_F(BillCashierTest, ARefusedBillWritesNoLine) {
    SaleRequest empty;
    EXPECT_THROW(recordSaleBy(*store, empty, ali), BusinessRuleError);
    EXPECT_FALSE(std::filesystem::exists(billCashiersPath(*store)));
}

// A power cut in the middle of a line spoils neither the lines before nor the next one.
TEST_F(BillCashierTest, ALineCutShortByACrashSpoilsNoOther) {
    const Json first = recordSaleBy(*store, bill(), ali);
    {
        std::ofstream out(billCashiersPath(*store), std::ios::app | std::ios::binary);
        out << R"({"sale_id":"cut-sho)";
    }
    const Json next = recordSaleBy(*store, bill(), ali);
    EXPECT_TRUE(billCashierOf(*store, first["id"].get<std::string>()));
    EXPECT_TRUE(billCashierOf(*store, next["id"].get<std::string>()));
}

}  // namespace
}  // namespace quendrix
