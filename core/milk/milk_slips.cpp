/*
 * Lays out round and bill data that is already computed as rows of text, without reading the
 * store. Fixed phrases go through translate, while names, addresses and phones are printed as
 * given. The route sheet adds its groups up into a closing total, whereas the month bill prints
 * the totals it was handed.
 */
#include "core/milk/milk_slips.h"

#include "core/sales/money.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

std::string shiftText(const std::string& shift, std::string_view language) {
    // Any shift other than exactly "evening" prints as morning, an empty one included.
    return translate(shift == "evening" ? "شام" : "صبح", language);
}

std::string labelled(std::string_view label, std::string_view language, const std::string& value) {
    return translate(label, language) + ": " + value;
}

}  // namespace

MilkSlip routeSheetSlip(const std::vector<RouteSheetGroup>& groups, std::string_view day,
                        std::string_view language) {
    MilkSlip slip;
    slip.heading = translate("روٹ شیٹ", language);
    slip.subheading = std::string(day);
    // Only houses and total are summed into this, as the closing lines print nothing else of it.
    RoundSummary all;
    for (const RouteSheetGroup& group : groups) {
        const std::string name =
            group.routeName.empty() ? translate("بغیر روٹ", language) : group.routeName;
        // The group's bold row comes before its houses and carries the group's total at the side.
        slip.rows.push_back({name, formatQuantity(group.summary.total), true});
        for (const RoundRow& house : group.houses) {
            const bool skipped = house.status == "skipped";
            slip.rows.push_back(
                {house.customer + " · " + house.product + " · " + shiftText(house.shift, language),
                 skipped ? translate("آج نہیں", language) : formatQuantity(house.quantity)});
            // Address and phone get rows of their own, indented under the house; an absent one
            // takes no row.
            if (house.address) slip.rows.push_back({"  " + *house.address, ""});
            if (house.phone) slip.rows.push_back({"  " + *house.phone, ""});
        }
        all.houses += group.summary.houses;
        all.total += group.summary.total;
    }
    slip.totalLine = labelled("کل مقدار", language, formatQuantity(all.total));
    slip.footer = labelled("گھر", language, std::to_string(all.houses));
    return slip;
}

MilkSlip monthBillSlip(const MilkMonthBill& bill, std::string_view language) {
    MilkSlip slip;
    slip.heading = bill.customer;
    slip.subheading = bill.month + (bill.phone ? " · " + *bill.phone : "");
    if (bill.address) slip.rows.push_back({*bill.address, ""});
    for (const MilkBillLine& line : bill.lines) {
        // Characters 8 and 9 are the day of the month: 2024-03-07 gives "07". substr throws on a
        // text shorter than 8, so a line needs its full date.
        const std::string when = line.day.substr(8, 2) + " " + shiftText(line.shift, language);
        if (line.skipped) {
            slip.rows.push_back({when, translate("آج نہیں", language)});
            continue;
        }
        // Without a rate the same phrase stands both after the × and in the amount's place, so the
        // day does not look free.
        const std::string rate =
            line.rate ? formatAmount(*line.rate) : translate(kNoRateText, language);
        slip.rows.push_back(
            {when + " · " + formatQuantity(line.quantity) + " × " + rate,
             line.amount ? formatAmount(*line.amount) : translate(kNoRateText, language)});
    }
    slip.rows.push_back({labelled("کل مقدار", language, formatQuantity(bill.quantity)), "", true});
    slip.totalLine = labelled("کل رقم", language, formatAmount(bill.amount));
    // The footer stays empty when each line with a quantity has a rate.
    if (bill.linesWithoutRate > 0) {
        slip.footer = translate("بغیر ریٹ کے دن رقم میں شامل نہیں", language) + ": " +
                      std::to_string(bill.linesWithoutRate);
    }
    return slip;
}

}  // namespace quendrix
