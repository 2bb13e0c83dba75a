/*
 * Checks a counter shift from opening cash to close report. The fixture runs on a clock that the
 * tests move by hand, and sellTheDay records one fixed day of sales and returns that ends just
 * before the close. The tests then compare the figures, the printed slip and what is read back
 * later. Only one shift can be open at a time, so openShift has to come before closeShift. Shifts
 * are kept in a file beside the store and not in it, which the last tests look at directly.
 */
#include "core/dashboard/shifts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../sales/sales_fixture.h"
#include "core/platform/clock.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "golden_text.h"
#include "tests/core/milk/slip_text.h"

namespace quendrix {
namespace {

constexpr std::int64_t kMinute = 60'000;

// A day at the counter, counted by hand below: the shift opens with 5,000 in the drawer.
//   A  2 × 250 = 500, cash 500 (the customer gave 1,000: change is never stored)
//   B  1,000 split: card 600, cash 400
//   C  300 for Imran: cash 100, 200 on credit
//   return of A, 1 × 250, paid back in cash
//   return of C, 300, set against Imran's credit
// Left out: a bill before the shift opened, a website bill in the span, a voided bill.
class ShiftTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The clock reads m_now anew on each call, so at() changes the time for all code that asks
        // this clock.
        setClockForTesting([this] { return m_now; });
        // The prefix marks this counter's own bill numbers; the voided bill in sellTheDay carries
        // it too.
        putSetting(*store, "device", Json{{"id", 1}, {"name", "Counter"}, {"doc_prefix", "K07"}});
        store->put("payment_method", {{"id", "pm-cash"}, {"name", "Cash"}, {"kind", "cash"}});
        store->put("payment_method", {{"id", "pm-card"}, {"name", "Card"}, {"kind", "card"}});
        store->put("customer", {{"id", "c-1"}, {"name", "Imran"}});
    }

    // Minutes count from the opening of the shift, so a negative value lies before it.
    void at(int minute) { m_now = kNow + minute * kMinute; }

    Json sell(std::vector<SaleLine> lines, std::vector<SalePayment> payments,
              std::optional<std::string> customer = std::nullopt) {
        SaleRequest r;
        r.lines = std::move(lines);
        r.payments = std::move(payments);
        r.customerId = std::move(customer);
        return recordSale(*store, r);
    }

    void sellTheDay() {
        at(-5);
        // Paid in cash five minutes before the opening; if it were counted, the drawer would be
        // expected to hold 999 more.
        sell({{"x-1", "Before", 1, 999, 0, 0}}, {{"pm-cash", 999}});
        at(0);
        openShift(*store, "5,000");
        at(1);
        const Json a = sell({{"g-1", "Ghee", 2, 250, 0, 0}}, {{"pm-cash", 500}});
        at(2);
        sell({{"t-1", "Tea", 1, 1000, 0, 0}}, {{"pm-card", 600}, {"pm-cash", 400}});
        at(3);
        const Json c = sell({{"r-1", "Rice", 1, 300, 0, 0}}, {{"pm-cash", 100}}, "c-1");
        at(4);
        // One of the two units of Ghee comes back, and its 250 leaves the drawer.
        recordReturn(*store, a, {{0, 1}}, Refund{"pm-cash"});
        at(5);
        // Without a payment method no money is paid out. The full 300 goes against the customer's
        // credit, although only 200 of bill C was left unpaid.
        recordReturn(*store, c, {{0, 1}}, Refund{});
        at(6);
        // The website bill and the voided bill are put into the store directly, with cash payments
        // and times inside the shift. Counting either would therefore raise the cash by 700 or 80
        // and break the expected sums.
        store->put("sale", {{"id", "web-1"},
                            {"number", "INV-WEB-000001"},
                            {"kind", "pos"},
                            {"grand_total", 700},
                            {"due_total", 0},
                            {"sold_at", isoUtc(m_now)},
                            {"payments", {{{"payment_method_id", "pm-cash"}, {"amount", 700}}}}});
        store->put("sale", {{"id", "void-1"},
                            {"number", "INV-K07-000099"},
                            {"kind", "pos"},
                            {"grand_total", 80},
                            {"due_total", 0},
                            {"status", "void"},
                            {"voided_at", isoUtc(m_now)},
                            {"sold_at", isoUtc(m_now)},
                            {"payments", {{{"payment_method_id", "pm-cash"}, {"amount", 80}}}}});
        at(7);
    }

    std::int64_t m_now = kNow;
};

TEST_F(ShiftTest, TheCloseReportMatchesAHandCountOfTheDay) {
    sellTheDay();
    // The drawer should hold 5,000 + 1,000 - 250 = 5,750, so the counted 5,740 is 10 short and the
    // difference is negative.
    const Shift s = closeShift(*store, "5,740");
    const ShiftFigures& f = s.figures;
    ASSERT_EQ(f.methods.size(), 2u);
    const MethodTakings& cash = f.methods[0];
    const MethodTakings& card = f.methods[1];
    struct Row {
        const char* what;
        double got;
        double counted;
    };
    // Bills are 500 + 1,000 + 300 = 1,800, of which cash is 500 + 400 + 100 = 1,000 and card is
    // 600; the other 200 is credit. Returns are 250 + 300 = 550, but only the 250 was paid out in
    // cash.
    const Row rows[] = {
        {"bills", double(f.bills), 3},
        {"bills total", f.billsTotal, 1800},
        {"returns", double(f.returns), 2},
        {"returns total", f.returnsTotal, 550},
        {"cash taken by method", cash.taken, 1000},
        {"cash refunded by method", cash.refunded, 250},
        {"card taken", card.taken, 600},
        {"card refunded", card.refunded, 0},
        {"credit given", f.creditGiven, 200},
        {"credit returned", f.creditReturned, 300},
        {"cash taken", f.cashTaken, 1000},
        {"cash refunded", f.cashRefunded, 250},
        {"opening cash", s.openingCash, 5000},
        {"expected in the drawer", s.expected(), 5750},
        {"counted", s.countedCash, 5740},
        {"difference", s.difference(), -10},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(row.got, row.counted) << row.what;
    EXPECT_EQ(cash.name, "Cash");
    EXPECT_TRUE(cash.cash);
    EXPECT_EQ(card.name, "Card");
    EXPECT_FALSE(card.cash);
}

TEST_F(ShiftTest, TheReportSlipSaysTheFiguresInEitherLanguage) {
    sellTheDay();
    const Shift s = closeShift(*store, "5,740");
    ShiftReportInput in{"Velmora",     "1 May 09:00", "1 May 17:00",
                        s.openingCash, s.countedCash, s.figures};
    const MilkSlip en = shiftReportSlip(in, "en");
    EXPECT_EQ(en.heading, "Velmora · Shift report");
    EXPECT_EQ(en.subheading, "1 May 09:00 – 1 May 17:00");
    EXPECT_EQ(en.totalLine, "Difference: -10");
    // Gives the side text of the first row with this label. A missing row gives "(none)", so it
    // fails the comparison instead of passing unnoticed.
    const auto side = [&](const MilkSlip& slip, const std::string& label) {
        for (const MilkSlipRow& row : slip.rows)
            if (row.label == label) return row.side;
        return std::string("(none)");
    };
    EXPECT_EQ(side(en, "Bills"), "3");
    EXPECT_EQ(side(en, "Returns total"), "550");
    EXPECT_EQ(side(en, "Card"), "600");
    // Refunds have a row of their own with a minus sign and are not taken off the method's
    // takings.
    EXPECT_EQ(side(en, "Cash · Return"), "-250");
    EXPECT_EQ(side(en, "Credit given"), "200");
    EXPECT_EQ(side(en, "Cash expected in the drawer"), "5,750");
    EXPECT_EQ(side(en, "Counted cash"), "5,740");
    const MilkSlip ur = shiftReportSlip(in, "ur");
    EXPECT_EQ(ur.totalLine, "فرق: -10");
    EXPECT_EQ(side(ur, "دراز میں متوقع نقد"), "5,750");
    // The whole slip, every row in its place.
    EXPECT_TRUE(testing::matchesGolden("dashboard/shift-report-en.txt", testing::slipText(en)));
    EXPECT_TRUE(testing::matchesGolden("dashboard/shift-report-ur.txt", testing::slipText(ur)));
}

TEST_F(ShiftTest, TypedCashIsReadInEveryScriptAndBadTextIsRefused) {
    // Digits may be Western, Persian or Arabic, with the Arabic thousands mark as well as the
    // comma. Groups of two digits before the last three are accepted too, so 12,50,000 is
    // 1,250,000.
    const struct {
        const char* typed;
        double value;
    } read[] = {{"1,250", 1250},  {"۱۲۵۰", 1250}, {"١٬٢٥٠", 1250},
                {" 99.5 ", 99.5}, {"0", 0},       {"12,50,000", 1250000}};
    for (const auto& c : read) EXPECT_DOUBLE_EQ(readTypedCash(c.typed), c.value) << c.typed;
    // "1,25" fails because its last group is not three digits long, and "12.345" because it has
    // three decimals. Spaces are allowed around the number but not inside it, and the last text
    // ends in a Latin letter o.
    for (const char* bad : {"", "  ", "abc", "-5", "1,25", "12.345", "1.2.3", "5 00", "٥o"}) {
        try {
            readTypedCash(bad);
            // Reached only when nothing was thrown. ADD_FAILURE lets the loop go on to the other
            // texts, where FAIL would end the test.
            ADD_FAILURE() << "read \"" << bad << "\"";
        } catch (const BusinessRuleError& e) {
            EXPECT_STREQ(e.what(), kCashRefusedMessage) << bad;
        }
    }
}

TEST_F(ShiftTest, RefusedInputLeavesTheShiftsAsTheyWere) {
    EXPECT_THROW(openShift(*store, "five"), BusinessRuleError);
    EXPECT_TRUE(readShifts(*store).empty());
    // With no shift open, closing is refused even though the amount is readable.
    EXPECT_THROW(closeShift(*store, "100"), BusinessRuleError);
    openShift(*store, "1000");
    try {
        openShift(*store, "2000");
        FAIL() << "opened a second shift";
    } catch (const BusinessRuleError& e) {
        EXPECT_STREQ(e.what(), kShiftAlreadyOpenMessage);
    }
    // A bad amount must not close the shift halfway: it stays open, still with the 1,000 of the
    // first opening.
    EXPECT_THROW(closeShift(*store, "12.345"), BusinessRuleError);
    const std::vector<Shift> shifts = readShifts(*store);
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_TRUE(shifts[0].open());
    EXPECT_DOUBLE_EQ(shifts[0].openingCash, 1000);
}

TEST_F(ShiftTest, AClosedShiftSurvivesARestartWithTheFiguresOfItsClose) {
    sellTheDay();
    const Shift closed = closeShift(*store, "5,740");
    // A sale stamped inside the closed span later (a clock set back) does not move the report.
    at(3);
    // This would raise the expected cash from 5,750 to 6,000 if the report were worked out again
    // from the sales. The difference of -10 below shows that the figures saved at the close are
    // used.
    sell({{"g-1", "Ghee", 1, 250, 0, 0}}, {{"pm-cash", 250}});
    // The first store is closed before another is opened, so the shift can only come from what was
    // saved.
    store.reset();
    store = openAnother();
    const std::vector<Shift> shifts = readShifts(*store);
    ASSERT_EQ(shifts.size(), 1u);
    const Shift& s = shifts[0];
    EXPECT_EQ(s.id, closed.id);
    EXPECT_EQ(s.openedAt, kNow);
    EXPECT_EQ(s.closedAt, kNow + 7 * kMinute);
    // Comparing the JSON form covers the figures and methods in one step, not just the fields
    // checked by name.
    EXPECT_EQ(shiftsJson(shifts), shiftsJson({closed}));
    EXPECT_DOUBLE_EQ(s.difference(), -10);
    EXPECT_FALSE(currentShift(*store));
}

TEST_F(ShiftTest, NothingOfAShiftEntersTheStoreOrTheOutbox) {
    // The counts are taken after SetUp has stored its own records, so the test compares with them
    // and not with zero.
    const std::size_t outbox = store->count("outbox");
    const std::size_t meta = store->count("meta");
    openShift(*store, "500");
    closeShift(*store, "500");
    openShift(*store, "500");
    EXPECT_EQ(store->count("outbox"), outbox);
    EXPECT_EQ(store->count("meta"), meta);
    EXPECT_EQ(store->count("other"), 0u);
    // The shifts lie in shifts.json, in the same directory as the store file.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(store->path()).parent_path() /
                                        "shifts.json"));
}

TEST_F(ShiftTest, ADamagedFileIsSetAsideNotRead) {
    openShift(*store, "500");
    const auto path = std::filesystem::path(store->path()).parent_path() / "shifts.json";
    // The text is valid JSON with a known outer form, but its shift has nothing except a numeric
    // id. Damage therefore means unusable content and not only broken syntax.
    std::ofstream(path, std::ios::trunc) << R"({"version":1,"shifts":[{"id":7}]})";
    EXPECT_TRUE(readShifts(*store).empty());
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".damaged"));
    // The shift opened at the start went with the damaged file, so a new one can be opened without
    // the refusal for a second open shift.
    EXPECT_NO_THROW(openShift(*store, "500"));
}

}  // namespace
}  // namespace quendrix
