#include "core/sales/held_bills.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/store/error_log.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class HeldBillsTest : public testing::StoreTest {};

BillDraft sampleDraft() {
    BillDraft bill;
    bill.lines.push_back({"g-1", "Ghee – 1 kg", "2", "250", "10", 17});
    bill.lines.push_back({"r-1", "Rice", "۱٫۵", "99.99", "0", 0});
    bill.lines[0].nameUr = "گھی – 1 kg";
    bill.customerId = "c-1";
    bill.billDiscount = "50";
    bill.paymentMethodId = "pm-2";
    bill.received = "3OO";  // kept as typed, refused or not
    bill.otherPayments.push_back({"pm-1", "100"});
    return bill;
}

TEST_F(HeldBillsTest, TheFileKeepsEveryFieldAsTyped) {
    KeptBills kept;
    kept.current = sampleDraft();
    kept.held.push_back({"2023-11-14T22:13:20.000Z", sampleDraft()});
    kept.held.back().bill.customerId.reset();
    writeKeptBills(*store, kept);

    const KeptBills back = readKeptBills(*store);
    ASSERT_TRUE(back.current);
    EXPECT_EQ(keptBillsJson(back), keptBillsJson(kept));
    EXPECT_EQ(back.current->lines[1].quantity, "۱٫۵");
    EXPECT_EQ(back.current->received, "3OO");
    EXPECT_FALSE(back.held[0].bill.customerId);
    EXPECT_FALSE(std::filesystem::exists(keptBillsPath(*store).string() + ".part"));
}

TEST_F(HeldBillsTest, NoFileIsNoBill) {
    const KeptBills kept = readKeptBills(*store);
    EXPECT_FALSE(kept.current);
    EXPECT_TRUE(kept.held.empty());
}

// The file is the device's own: no synced table or outbox entry holds a held bill.
TEST_F(HeldBillsTest, HoldingWritesNothingToTheStore) {
    KeptBills kept;
    kept.held.push_back({"2023-11-14T22:13:20.000Z", sampleDraft()});
    writeKeptBills(*store, kept);
    EXPECT_EQ(store->count("outbox"), 0u);
    EXPECT_EQ(store->count("sale"), 0u);
    EXPECT_EQ(store->count("meta"), 0u);
}

TEST_F(HeldBillsTest, ADamagedFileIsMovedAsideAndLogged) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"cut short", R"({"version":1,"held":[{"held_at":"x","bill":{"lines":[)"},
        {"other version", R"({"version":2,"held":[]})"},
        {"a line of the wrong kind", R"({"version":1,"current":{"lines":[{"quantity":2}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = keptBillsPath(*store);
        std::filesystem::remove(path.string() + ".damaged");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        const KeptBills kept = readKeptBills(*store);
        EXPECT_FALSE(kept.current);
        EXPECT_FALSE(std::filesystem::exists(path));
        std::ifstream aside(path.string() + ".damaged", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(aside)), {});
        EXPECT_EQ(text, c.text);
    }
    std::ifstream log(errorLogPath(*store));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("held-bills.json did not read"), std::string::npos);
}

TEST_F(HeldBillsTest, TheSummaryCountsLinesAndTheTotal) {
    BillDraft bill = sampleDraft();
    bill.lines[1].quantity = "1";
    const HeldBillSummary summary = summarize(bill);
    EXPECT_EQ(summary.lineCount, 2u);
    EXPECT_NEAR(summary.grandTotal, 539.99, 1e-9);
}

}  // namespace
}  // namespace quendrix
