/*
 * Computes amounts as doubles rounded to two decimals and formats them for display. billTotals
 * takes the tax of each line from lineAmounts, and both round through roundMoney. Display rounding
 * is separate: it works on decimal digits as text, not on the double.
 */
#include "core/sales/money.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/store/record_fields.h"

namespace quendrix {
namespace {

double orZero(double v) { return std::isnan(v) ? 0.0 : v; }

// Rounds the digits of a decimal text (no sign) to two fraction digits, half up.
std::string roundDecimalText(std::string_view text) {
    std::string intPart(text.substr(0, text.find('.')));
    std::string frac;
    if (auto dot = text.find('.'); dot != std::string_view::npos) frac = text.substr(dot + 1);
    if (frac.size() > 2) {
        // The third digit alone decides, as the digits after it cannot change a half-up result.
        const bool up = frac[2] >= '5';
        frac.resize(2);
        if (up) {
            // Carries through the nines: "9.996" gives "999", then "000", gains a leading 1 to
            // become "1000" and splits into "10" and "00".
            std::string digits = intPart + frac;
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
            } else {
                ++digits[i];
            }
            intPart = digits.substr(0, digits.size() - 2);
            frac = digits.substr(digits.size() - 2);
        }
    }
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string grouped;
    const int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        // For "1234567", n is 7, so commas go in before i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(intPart[i]);
    }
    if (!frac.empty()) grouped += "." + frac;
    return grouped;
}

}  // namespace

double roundMoney(double x) {
    // The small addition lifts values stored just below a tie: 1.005 times 100 falls short of
    // 100.5, and with it the result is 1.01, not 1.
    const double scaled = (x + std::numeric_limits<double>::epsilon()) * 100.0;
    const double down = std::floor(scaled);
    const double rounded = (scaled - down >= 0.5) ? down + 1.0 : down;
    return rounded / 100.0;
}

LineAmounts lineAmounts(const BillLine& line) {
    LineAmounts out;
    out.lineTotal = roundMoney(line.quantity * line.unitPrice - orZero(line.discount));
    const double rate = orZero(line.taxRate);
    // Prices include the tax, so it is taken out of the total: 118 at 18 percent holds 118 * 18 /
    // 118 = 18.
    out.taxAmount = rate > 0 ? roundMoney((out.lineTotal * rate) / (100.0 + rate)) : 0.0;
    return out;
}

BillTotals billTotals(std::span<const BillLine> lines, double billDiscount) {
    double gross = 0;
    double discounts = 0;
    double tax = 0;
    for (const BillLine& line : lines) {
        gross += line.quantity * line.unitPrice;
        discounts += orZero(line.discount);
        // Each line's tax is rounded before it is added, and the bill discount does not reduce it.
        tax += lineAmounts(line).taxAmount;
    }
    billDiscount = orZero(billDiscount);
    BillTotals t;
    t.subtotal = roundMoney(gross);
    t.discountTotal = roundMoney(discounts + billDiscount);
    t.taxTotal = roundMoney(tax);
    t.grandTotal = roundMoney((gross - discounts) - billDiscount);
    return t;
}

std::string formatAmount(double value) {
    if (!std::isfinite(value) || value == 0) return "0";
    char buf[512];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    // Rounds the magnitude, so a negative tie moves away from zero: -0.125 shows as "-0.13", while
    // roundMoney gives -0.12.
    std::string text = roundDecimalText(std::string_view(buf, res.ptr - buf));
    // A value that rounds to nothing shows as 0, without a sign.
    if (value < 0 && text != "0") text.insert(text.begin(), '-');
    return text;
}

std::string formatAmount(const Json& value) {
    // Server amounts may come as decimal text; anything that is no number shows 0.
    return formatAmount(jsonNumber(value).value_or(0));
}

}  // namespace quendrix
