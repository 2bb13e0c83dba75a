/*
 * Checks the print data kept per bill in a device file: how often it was printed and what cash was
 * handed over. Tests fill a ReceiptPrints, pass it through writeReceiptPrints and
 * readReceiptPrints, and look bills up by sale id. The last test covers tenderOf, which works out
 * such a tender from the amount typed on a TillBill.
 */
#include "core/sales/receipt_prints.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/store/device_file.h"
#include "core/store/error_log.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class ReceiptPrintsTest : public testing::StoreTest {};

TEST_F(ReceiptPrintsTest, CountsAndTendersComeBackFromTheFile) {
    ReceiptPrints prints;
    // noteTender and countPrint meet in one entry per sale id: s1 ends with two prints and its
    // tender.
    prints.noteTender("s1", Tender{1000, 460.5});
    prints.countPrint("s1");
    prints.countPrint("s1");
    prints.countPrint("s2");  // a bill from the list: printed, no tender known
    writeReceiptPrints(*store, prints);

    const ReceiptPrints back = readReceiptPrints(*store);
    ASSERT_TRUE(back.find("s1"));
    EXPECT_EQ(back.find("s1")->prints, 2);
    ASSERT_TRUE(back.find("s1")->tender);
    EXPECT_DOUBLE_EQ(back.find("s1")->tender->received, 1000);
    EXPECT_DOUBLE_EQ(back.find("s1")->tender->change, 460.5);
    EXPECT_EQ(back.find("s2")->prints, 1);
    EXPECT_FALSE(back.find("s2")->tender);
    EXPECT_FALSE(back.find("s3"));
    // Beside the store, never in it: no table or outbox entry was written.
    EXPECT_TRUE(std::filesystem::exists(deviceFilePath(*store, "receipt-prints.json")));
    EXPECT_EQ(store->count("outbox"), 0u);
}

TEST_F(ReceiptPrintsTest, KeepsOnlyTheLastBills) {
    ReceiptPrints prints;
    // Fifty over the limit, so s0 to s49 drop out and s50 is the oldest left.
    for (std::size_t i = 0; i < kPrintDataBills + 50; ++i)
        prints.noteTender("s" + std::to_string(i), Tender{100, 0});
    prints.countPrint("s60");  // already kept: no new entry, nothing dropped
    EXPECT_EQ(prints.bills.size(), kPrintDataBills);
    EXPECT_FALSE(prints.find("s49"));
    EXPECT_TRUE(prints.find("s50"));
    EXPECT_EQ(prints.find("s60")->prints, 1);
    writeReceiptPrints(*store, prints);
    EXPECT_EQ(readReceiptPrints(*store).bills.size(), kPrintDataBills);
}

TEST_F(ReceiptPrintsTest, ADamagedFileIsMovedAsideAndReadsAsNone) {
    const auto path = deviceFilePath(*store, "receipt-prints.json");
    for (const char* text :
         {"{not json", R"({"version":1,"bills":[{"sale_id":7}]})", R"({"version":2,"bills":[]})"}) {
        // The ".damaged" file of one pass is still there in the next, so moving aside must work
        // over an existing one.
        std::ofstream(path) << text;
        EXPECT_TRUE(readReceiptPrints(*store).bills.empty()) << text;
        EXPECT_TRUE(std::filesystem::exists(path.string() + ".damaged")) << text;
        EXPECT_FALSE(std::filesystem::exists(path)) << text;
    }
    EXPECT_TRUE(readReceiptPrints(*store).bills.empty());  // missing
}

TEST(Tender, OnlyWhatTheCashierTypedCounts) {
    TillBill bill;
    SearchResult sugar;
    sugar.variantId = "v1";
    sugar.productName = "Sugar";
    sugar.unitPrice = 540;
    bill.addResult(sugar);
    EXPECT_FALSE(tenderOf(bill));  // empty: paid as it stands
    bill.setReceived("1,000");
    ASSERT_TRUE(tenderOf(bill));
    EXPECT_DOUBLE_EQ(tenderOf(bill)->received, 1000);
    EXPECT_DOUBLE_EQ(tenderOf(bill)->change, 460);
    // 500 against 540 would give -40; the change stops at 0.
    bill.setReceived("۵۰۰");  // less than the total: the rest on credit, no change
    EXPECT_DOUBLE_EQ(tenderOf(bill)->received, 500);
    EXPECT_DOUBLE_EQ(tenderOf(bill)->change, 0);
    // Capital letters O, not zeros: text that does not read gives no tender, rather than one of 0.
    bill.setReceived("5OO");  // refused: nothing known
    EXPECT_FALSE(tenderOf(bill));
}

}  // namespace
}  // namespace quendrix
