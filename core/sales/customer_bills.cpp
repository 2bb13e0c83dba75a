/*
 * Picks one customer's bills out of all those latestBills returns, asked for without a limit, and
 * keeps their order.
 */
#include "core/sales/customer_bills.h"

#include <limits>

#include "core/sales/bills.h"
#include "core/sales/document_number.h"
#include "core/store/record_fields.h"

namespace quendrix {

std::vector<CustomerBill> customerBills(LocalStore& store, const std::string& customerId) {
    // Read once, then used for each bill to tell this device's numbers from others.
    const std::string prefix = devicePrefix(store);
    std::vector<CustomerBill> bills;
    for (const Json& brief : latestBills(store, std::numeric_limits<std::size_t>::max())) {
        if (keyText(brief.value("customer_id", Json())) != customerId) continue;
        CustomerBill b;
        b.saleId = keyText(brief.value("id", Json()));
        b.number = jsonText(brief, "number");
        // A brief without the field leaves null here.
        b.soldAt = brief.value("sold_at", Json());
        b.isReturn = isReturnSale(brief);
        b.total = jsonNumberOr(brief, "grand_total", 0);
        b.credit = jsonNumberOr(brief, "due_total", 0);
        // Decided by the bill's number alone.
        b.here = isOwnSaleNumber(b.number, prefix);
        bills.push_back(std::move(b));
    }
    return bills;
}

}  // namespace quendrix
