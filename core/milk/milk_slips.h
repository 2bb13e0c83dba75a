// The printed forms of the milk round: the route sheet of a day and a customer's month
// bill, as lines of text in the chosen language, top to bottom. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/milk/month_bill.h"
#include "core/milk/route_sheet.h"

namespace quendrix {

struct MilkSlipRow {
    std::string label;
    std::string side;  // printed at the end side; "" for a line of its own
    bool bold = false;
};

struct MilkSlip {
    std::string heading;
    std::string subheading;  // the day or month, left to right
    std::vector<MilkSlipRow> rows;
    std::string totalLine;  // printed in bold
    std::string footer;     // "" when there is nothing to add
};

// `language` is "ur" or "en" (texts through the text table).
MilkSlip routeSheetSlip(const std::vector<RouteSheetGroup>& groups, std::string_view day,
                        std::string_view language);
MilkSlip monthBillSlip(const MilkMonthBill& bill, std::string_view language);

// What a month bill's day without a rate says in place of an amount.
inline constexpr std::string_view kNoRateText = "ریٹ نہیں";

}  // namespace quendrix
