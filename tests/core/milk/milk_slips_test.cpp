/*
 * Checks the slips printed for a customer's month bill and for the day's route sheet. Bills and
 * groups are built by hand, turned into a slip in English or Urdu, rendered as text by slipText
 * and compared with golden files. Changing a sample value here therefore means changing the golden
 * files that show it.
 */
#include "core/milk/milk_slips.h"

#include <gtest/gtest.h>

#include <string>

#include "golden_text.h"
#include "tests/core/milk/slip_text.h"

namespace quendrix {
namespace {

using testing::slipText;

MilkMonthBill februaryBill() {
    MilkMonthBill bill;
    bill.customerId = "c1";
    bill.customer = "Zubair";
    bill.phone = "0300 1234567";
    bill.month = "2024-02";
    bill.lines = {{"2024-02-01", "morning", "Milk", 2, 180.0, 360.0, false},
                  {"2024-02-02", "evening", "Milk", 0, 180.0, 0.0, true},
                  {"2024-02-03", "morning", "Milk", 1.5, std::nullopt, std::nullopt, false}};
    bill.quantity = 3.5;
    bill.amount = 360;
    bill.linesWithoutRate = 1;
    return bill;
}

TEST(MilkSlips, AMonthBillSaysWhereADayHasNoRate) {
    // A day without a rate is never printed as free, and the footnote counts it.
    EXPECT_TRUE(testing::matchesGolden("milk/month-bill-en.txt",
                                       slipText(monthBillSlip(februaryBill(), "en"))));
    const MilkSlip urdu = monthBillSlip(februaryBill(), "ur");
    // The bill's lines map straight to the slip's rows, so row 2 is the day without a rate.
    EXPECT_EQ(urdu.rows[2].side, std::string(kNoRateText));
    EXPECT_TRUE(testing::matchesGolden("milk/month-bill-ur.txt", slipText(urdu)));
}

TEST(MilkSlips, AMonthWithEveryRateHasNoFootnote) {
    MilkMonthBill bill = februaryBill();
    bill.lines.pop_back();
    // The count is a field of its own and does not follow the lines, so it is reset along with the
    // removed day.
    bill.linesWithoutRate = 0;
    EXPECT_EQ(monthBillSlip(bill, "en").footer, "");
}

TEST(MilkSlips, TheRouteSheetHeadsEachRouteAndNamesTheUnknownOne) {
    RoundRow asad;
    asad.customer = "Asad";
    asad.product = "Milk";
    asad.shift = "morning";
    asad.quantity = 1.5;
    asad.status = "due";
    asad.address = "Street 4";
    asad.phone = "0300";
    RoundRow bilal = asad;
    bilal.customer = "Bilal";
    bilal.address.reset();
    bilal.phone.reset();
    bilal.shift = "evening";
    bilal.quantity = 0;
    bilal.status = "skipped";
    // The totals follow the rows: Bilal's skipped day adds no house and no quantity, hence {0, 0}.
    // His group has neither route id nor name, so the slip has to supply a heading.
    const std::vector<RouteSheetGroup> groups{{"r-1", "Model Town", {asad}, {1, 1.5}},
                                              {"", "", {bilal}, {0, 0}}};
    EXPECT_TRUE(testing::matchesGolden("milk/route-sheet-en.txt",
                                       slipText(routeSheetSlip(groups, "2024-03-05", "en"))));
    EXPECT_TRUE(testing::matchesGolden("milk/route-sheet-ur.txt",
                                       slipText(routeSheetSlip(groups, "2024-03-05", "ur"))));
}

}  // namespace
}  // namespace quendrix
