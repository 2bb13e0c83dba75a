// Money arithmetic of the till: the one rounding rule, line and bill amounts, and the
// display form of an amount. Pure functions; any thread.
#pragma once

#include <span>
#include <string>

#include "core/platform/json.h"

namespace quendrix {

// One bill line as the money rules read it. A discount or tax rate that is not a number
// (NaN) counts as 0, like an absent one.
struct BillLine {
    double quantity = 0;
    double unitPrice = 0;  // one unit, tax included
    double discount = 0;   // amount off the whole line
    double taxRate = 0;    // percent; 0: no tax
};

struct LineAmounts {
    double lineTotal = 0;
    double taxAmount = 0;  // the tax contained in lineTotal
};

struct BillTotals {
    double subtotal = 0;
    double discountTotal = 0;
    double taxTotal = 0;
    double grandTotal = 0;
};

// x + 2^-52, times 100, rounded to the nearest integer with ties toward +infinity, over 100.
double roundMoney(double x);

LineAmounts lineAmounts(const BillLine& line);

// Totals from unrounded running sums; the bill discount is taken off the grand total only.
BillTotals billTotals(std::span<const BillLine> lines, double billDiscount = 0);

// Latin digits, "," between thousands, at most two fraction digits (rounded half away from
// zero on the shortest round-trip text), no trailing zeros: 1234567.891 -> "1,234,567.89".
std::string formatAmount(double value);
// As above for a stored value: null, "" and non-numeric values show 0, numeric text its number.
std::string formatAmount(const Json& value);

}  // namespace quendrix
