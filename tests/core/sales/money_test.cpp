/*
 * Pins the money arithmetic of a bill: rounding to cents, the amounts of one line, the totals over
 * all lines with a bill-wide discount, and the text shown for an amount. Rounding and display
 * treat negative ties differently: roundMoney turns -0.125 into -0.12, while formatAmount shows
 * -0.13.
 */
#include "core/sales/money.h"

#include <gtest/gtest.h>

#include <vector>

namespace quendrix {
namespace {

struct RoundCase {
    double in;
    double out;
};

class RoundMoneyTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundMoneyTest, RoundsToCentsWithTheEpsilonAddendAndTiesUp) {
    EXPECT_EQ(roundMoney(GetParam().in), GetParam().out) << GetParam().in;
}

// 1.0049 must still round down, which limits how large the addend may be. For -0.001 the sign of
// zero is left open, as EXPECT_EQ takes -0.0 and 0.0 as equal.
INSTANTIATE_TEST_SUITE_P(Cases, RoundMoneyTest,
                         ::testing::Values(RoundCase{1.005, 1.01}, RoundCase{1.255, 1.26},
                                           RoundCase{-1.005, -1.00}, RoundCase{10.005, 10.01},
                                           RoundCase{1.005 * 100, 100.5}, RoundCase{1.0049, 1.00},
                                           RoundCase{0.0, 0.0}, RoundCase{-0.001, 0.0},
                                           RoundCase{1234567.891, 1234567.89},
                                           RoundCase{-2.5, -2.5}, RoundCase{0.125, 0.13},
                                           RoundCase{-0.125, -0.12},
                                           RoundCase{0.49999999999999994, 0.5}));

TEST(RoundMoney, TiesGoTowardPositiveInfinity) {
    // 1.005 gets to 100.5 after scaling only thanks to the addend; -1.005 goes up to -1.00.
    EXPECT_EQ(roundMoney(-1.005), -1.0);
    EXPECT_EQ(roundMoney(1.005), 1.01);
    EXPECT_EQ(roundMoney(1.0050000000000001), 1.01);
}

TEST(LineAmounts, TaxIsContainedInTheLineTotal) {
    // The rate applies on top of the price without tax, so the tax inside 300 is 300 × 17 / 117 =
    // 43.5897, rounded to 43.59.
    const LineAmounts a = lineAmounts({3, 100.00, 0, 17});
    EXPECT_EQ(a.lineTotal, 300);
    EXPECT_EQ(a.taxAmount, 43.59);
}

TEST(LineAmounts, NoTaxWithoutAPositiveRate) {
    // NaN compares false with everything, so it has to land on the no-tax side along with zero and
    // negative rates.
    for (double rate : {0.0, -5.0, std::nan("")}) {
        const LineAmounts a = lineAmounts({2, 55.55, 0, rate});
        EXPECT_EQ(a.lineTotal, 111.1);
        EXPECT_EQ(a.taxAmount, 0) << rate;
    }
    EXPECT_EQ(lineAmounts({1, 100, std::nan(""), 0}).lineTotal, 100) << "NaN discount is 0";
}

TEST(LineAmounts, DiscountBeyondTheGoodsGivesNegativeTotalAndTax) {
    // Nothing is clamped at zero: 100 - 217 = -117, and the tax in it is -117 × 17 / 117 = -17.
    const LineAmounts a = lineAmounts({1, 100, 217, 17});
    EXPECT_EQ(a.lineTotal, -117);
    EXPECT_EQ(a.taxAmount, -17);
}

TEST(BillTotals, MixedBillWithLineAndBillDiscounts) {
    const std::vector<BillLine> lines = {{2, 250.00, 10, 17}, {1, 99.99, 0, 0}};
    // The subtotal is before discounts, 500 + 99.99, and the discounts add up to 10 + 50. Tax
    // comes from the first line alone, 490 × 17 / 117 = 71.20; the bill discount does not lower
    // it.
    const BillTotals t = billTotals(lines, 50);
    EXPECT_EQ(t.subtotal, 599.99);
    EXPECT_EQ(t.discountTotal, 60);
    EXPECT_EQ(t.taxTotal, 71.20);
    EXPECT_EQ(t.grandTotal, 539.99);
}

TEST(BillTotals, GrandTotalComesFromUnroundedSums) {
    const std::vector<BillLine> lines = {{3, 0.335, 0, 0}, {3, 0.335, 0, 0}};
    // Each line is 1.005 and rounds to 1.01, so adding rounded lines would give 2.02 instead of
    // 2.01.
    EXPECT_EQ(lineAmounts(lines[0]).lineTotal, 1.01);
    const BillTotals t = billTotals(lines);
    EXPECT_EQ(t.subtotal, 2.01);
    EXPECT_EQ(t.grandTotal, 2.01);
}

TEST(BillTotals, BillDiscountMayExceedTheGoods) {
    const std::vector<BillLine> lines = {{1, 100, 0, 0}};
    const BillTotals t = billTotals(lines, 150);
    EXPECT_EQ(t.discountTotal, 150);
    EXPECT_EQ(t.grandTotal, -50);
    EXPECT_EQ(t.taxTotal, 0);
}

TEST(BillTotals, EmptyBillIsAllZero) {
    const BillTotals t = billTotals({});
    EXPECT_EQ(t.subtotal, 0);
    EXPECT_EQ(t.discountTotal, 0);
    EXPECT_EQ(t.taxTotal, 0);
    EXPECT_EQ(t.grandTotal, 0);
}

struct FormatCase {
    Json value;
    const char* text;
};

class FormatAmountTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatAmountTest, ShowsEnPkDigitsWithAtMostTwoFractionDigits) {
    EXPECT_EQ(formatAmount(GetParam().value), GetParam().text) << GetParam().value.dump();
}

// Rounding comes before grouping, so 999.995 carries over to "1,000", and a value rounded to zero
// loses its minus sign. Text that is no number and booleans show as "0".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatAmountTest,
    ::testing::Values(FormatCase{0, "0"}, FormatCase{nullptr, "0"}, FormatCase{"", "0"},
                      FormatCase{5, "5"}, FormatCase{1234.5, "1,234.5"},
                      FormatCase{1234567.891, "1,234,567.89"}, FormatCase{0.125, "0.13"},
                      FormatCase{0.009999999999990905, "0.01"}, FormatCase{100000.5, "100,000.5"},
                      FormatCase{539.99, "539.99"}, FormatCase{"120.00", "120"},
                      FormatCase{" 75.5 ", "75.5"}, FormatCase{-1234.5, "-1,234.5"},
                      FormatCase{-0.125, "-0.13"}, FormatCase{-0.001, "0"},
                      FormatCase{999.995, "1,000"}, FormatCase{999999.999, "1,000,000"},
                      FormatCase{100, "100"}, FormatCase{1000, "1,000"},
                      FormatCase{123456, "123,456"}, FormatCase{0.1 + 0.2, "0.3"},
                      FormatCase{1.005, "1.01"}, FormatCase{1e21, "1,000,000,000,000,000,000,000"},
                      FormatCase{"abc", "0"}, FormatCase{true, "0"}));

}  // namespace
}  // namespace quendrix
