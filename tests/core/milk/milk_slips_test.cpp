#include "core/milk/milk_slips.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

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
    const MilkSlip slip = monthBillSlip(februaryBill(), "en");
    EXPECT_EQ(slip.heading, "Zubair");
    EXPECT_EQ(slip.subheading, "2024-02 · 0300 1234567");
    ASSERT_EQ(slip.rows.size(), 4u);
    EXPECT_EQ(slip.rows[0].label, "01 Morning · 2 × 180");
    EXPECT_EQ(slip.rows[0].side, "360");
    EXPECT_EQ(slip.rows[1].label, "02 Evening");
    EXPECT_EQ(slip.rows[1].side, "Not today");
    // Never printed as free.
    EXPECT_EQ(slip.rows[2].label, "03 Morning · 1.5 × No rate");
    EXPECT_EQ(slip.rows[2].side, "No rate");
    EXPECT_EQ(slip.rows[3].label, "Total quantity: 3.5");
    EXPECT_TRUE(slip.rows[3].bold);
    EXPECT_EQ(slip.totalLine, "Amount: 360");
    EXPECT_EQ(slip.footer, "Days without a rate, left out of the amount: 1");

    const MilkSlip urdu = monthBillSlip(februaryBill(), "ur");
    EXPECT_EQ(urdu.rows[2].side, std::string(kNoRateText));
    EXPECT_EQ(urdu.totalLine, "کل رقم: 360");
}

TEST(MilkSlips, AMonthWithEveryRateHasNoFootnote) {
    MilkMonthBill bill = februaryBill();
    bill.lines.pop_back();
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
    const std::vector<RouteSheetGroup> groups{{"r-1", "Model Town", {asad}, {1, 1.5}},
                                              {"", "", {bilal}, {0, 0}}};
    const MilkSlip slip = routeSheetSlip(groups, "2024-03-05", "en");
    EXPECT_EQ(slip.heading, "Route sheet");
    EXPECT_EQ(slip.subheading, "2024-03-05");
    ASSERT_EQ(slip.rows.size(), 6u);
    EXPECT_EQ(slip.rows[0].label, "Model Town");
    EXPECT_TRUE(slip.rows[0].bold);
    EXPECT_EQ(slip.rows[0].side, "1.5");
    EXPECT_EQ(slip.rows[1].label, "Asad · Milk · Morning");
    EXPECT_EQ(slip.rows[1].side, "1.5");
    EXPECT_EQ(slip.rows[2].label, "  Street 4");
    EXPECT_EQ(slip.rows[3].label, "  0300");
    EXPECT_EQ(slip.rows[4].label, "No route");
    EXPECT_EQ(slip.rows[5].label, "Bilal · Milk · Evening");
    EXPECT_EQ(slip.rows[5].side, "Not today");
    EXPECT_EQ(slip.totalLine, "Total quantity: 1.5");
    EXPECT_EQ(slip.footer, "Houses: 1");
}

}  // namespace
}  // namespace quendrix
