/*
 * Checks how unfinished bills are kept on the device and how they move between the screen and the
 * held list. The file tests pass a KeptBills through writeKeptBills and readKeptBills, with the
 * store giving the path. The hold, recall and keptDraft tests work on objects in memory and
 * neither write nor read that file.
 */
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
    // This quantity is 1.5 in Urdu digits with the Arabic decimal separator; it must come back in
    // the same characters, not as a parsed number.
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
    // With the id removed from one copy only, the file has to keep "no customer" apart from a set
    // one.
    kept.held.back().bill.customerId.reset();
    writeKeptBills(*store, kept);

    const KeptBills back = readKeptBills(*store);
    ASSERT_TRUE(back.current);
    // Compared as JSON, a field takes part only if keptBillsJson writes it, so a new field has to
    // be written there to be covered.
    EXPECT_EQ(keptBillsJson(back), keptBillsJson(kept));
    EXPECT_EQ(back.current->lines[1].quantity, "۱٫۵");
    EXPECT_EQ(back.current->received, "3OO");
    EXPECT_FALSE(back.held[0].bill.customerId);
    // A finished write leaves no ".part" file next to the real one.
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
        // Removes what the case before left, so the ".damaged" file found below comes from this
        // case.
        std::filesystem::remove(path.string() + ".damaged");
        // The temporary stream closes at the end of this statement, so the text is written out
        // before readKeptBills opens the file.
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
    // One unit instead of 1.5 gives 2 × 250 - 10 + 99.99 = 589.99, and less the bill discount of
    // 50 that is 539.99.
    bill.lines[1].quantity = "1";
    const HeldBillSummary summary = summarize(bill);
    EXPECT_EQ(summary.lineCount, 2u);
    EXPECT_NEAR(summary.grandTotal, 539.99, 1e-9);
}

TillBill billWith(const std::vector<std::string>& variants) {
    TillBill bill;
    // Each id becomes a line's variant id, so variantsOf can tell bills apart by ids alone.
    for (const std::string& v : variants) bill.addResult({v, "p", v, "", "", "", 10, 0});
    return bill;
}

std::vector<std::string> variantsOf(const BillDraft& draft) {
    std::vector<std::string> ids;
    for (const TillLine& l : draft.lines) ids.push_back(l.variantId);
    return ids;
}

TEST_F(HeldBillsTest, HoldingPutsTheBillAsideAndStartsAnEmptyOne) {
    KeptBills kept;
    TillBill empty;
    // An empty bill is refused, so no blank entry joins the held list.
    EXPECT_FALSE(holdBill(kept, empty, "t0"));
    EXPECT_TRUE(kept.held.empty());

    TillBill bill = billWith({"a"});
    bill.setReceived("100");
    ASSERT_TRUE(holdBill(kept, bill, "t1"));
    ASSERT_EQ(kept.held.size(), 1u);
    EXPECT_EQ(kept.held[0].heldAt, "t1");
    EXPECT_EQ(variantsOf(kept.held[0].bill), std::vector<std::string>{"a"});
    EXPECT_EQ(kept.held[0].bill.received, "100");
    EXPECT_TRUE(bill.lines().empty());
    EXPECT_FALSE(bill.hasAnythingToClear());
}

// A bill on its way to the store is neither held (it would be kept and saved) nor replaced
// by a recalled one (which the saved bill's clearing would take with it).
TEST_F(HeldBillsTest, ABillBeingSavedIsNeitherHeldNorReplaced) {
    KeptBills kept;
    kept.held.push_back({"t0", billWith({"x"}).draft()});
    TillBill bill = billWith({"a"});
    // Only this call stands in the way: a bill with a line can otherwise be held, and a recall
    // over it succeeds.
    bill.beginSave();
    EXPECT_FALSE(holdBill(kept, bill, "t1"));
    EXPECT_FALSE(recallBill(kept, bill, 0, "t1"));
    ASSERT_EQ(kept.held.size(), 1u);
    EXPECT_EQ(variantsOf(kept.held[0].bill), std::vector<std::string>{"x"});
    EXPECT_EQ(variantsOf(bill.draft()), std::vector<std::string>{"a"});
}

TEST_F(HeldBillsTest, RecallingTakesTheHeldBillsPlaceAndHoldsTheOneOnScreen) {
    // The bill on screen joins the end of the list rather than the slot that was freed: recalling
    // 0 from x, y with a on screen leaves y, a. Index 2 is past the end of two bills, so nothing
    // changes.
    const struct {
        const char* what;
        std::vector<std::string> onScreen;
        std::size_t index;
        bool recalled;
        std::vector<std::string> after;              // the bill on screen
        std::vector<std::vector<std::string>> held;  // oldest first
    } cases[] = {
        {"into an empty bill", {}, 1, true, {"y"}, {{"x"}}},
        {"over a bill with lines", {"a"}, 0, true, {"x"}, {{"y"}, {"a"}}},
        {"no such bill", {"a"}, 2, false, {"a"}, {{"x"}, {"y"}}},
    };
    for (const auto& c : cases) {
        KeptBills kept;
        kept.held.push_back({"t0", billWith({"x"}).draft()});
        kept.held.push_back({"t1", billWith({"y"}).draft()});
        TillBill bill = billWith(c.onScreen);
        EXPECT_EQ(recallBill(kept, bill, c.index, "t2"), c.recalled) << c.what;
        EXPECT_EQ(variantsOf(bill.draft()), c.after) << c.what;
        std::vector<std::vector<std::string>> held;
        for (const HeldBill& h : kept.held) held.push_back(variantsOf(h.bill));
        EXPECT_EQ(held, c.held) << c.what;
    }
}

TEST_F(HeldBillsTest, TheBillInProgressIsKeptWhileItHasLinesOrParts) {
    TillBill bill;
    EXPECT_FALSE(keptDraft(bill));
    bill.setReceived("100");  // a typed amount alone is no bill to keep
    EXPECT_FALSE(keptDraft(bill));
    bill.addOtherPayment("pm-1", "50");
    // A part payment is enough on its own, even with no lines.
    ASSERT_TRUE(keptDraft(bill));
    EXPECT_EQ(keptDraft(bill)->otherPayments.size(), 1u);
    bill = billWith({"a"});
    ASSERT_TRUE(keptDraft(bill));
    EXPECT_EQ(variantsOf(*keptDraft(bill)), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace quendrix
