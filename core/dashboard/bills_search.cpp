/*
 * Finds bills by filtering in memory: it loads the whole list of sales, latest first, then applies
 * the day, the search text and the page in one pass. Customer names and phones are read only for a
 * non-blank search, in the same transaction as the sales, so both come from one state of the
 * store.
 */
#include "core/dashboard/bills_search.h"

#include <limits>
#include <unordered_map>

#include "core/platform/local_time.h"
#include "core/platform/trim_text.h"
#include "core/sales/lower_text.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"

namespace quendrix {
namespace {

// The catalogue's lower-casing, so a bill is found by the same words as a product.
bool contains(std::string_view text, const std::string& lowerNeedle) {
    return lowerText(text).find(lowerNeedle) != std::string::npos;
}

}  // namespace

BillsPage findBills(LocalStore& store, const BillsQuery& query) {
    const std::string needle = lowerText(trimText(query.search));
    std::vector<Json> sales;
    std::unordered_map<std::string, std::string> customerText;  // id -> "name phone"
    store.readTransaction([&] {
        sales = latestBills(store, std::numeric_limits<std::size_t>::max());
        if (needle.empty()) return;
        // The line break between name and phone keeps a search from matching across the end of one
        // and the start of the other.
        for (const Json& c : store.all("customer"))
            customerText[keyText(c.value("id", Json()))] =
                jsonText(c, "name") + "\n" + jsonText(c, "phone");
    });

    BillsPage page;
    std::size_t matched = 0;
    for (Json& sale : sales) {
        if (query.day) {
            // With a day chosen, a bill whose sold_at does not read is left out.
            const auto at = readStoredTime(sale.value("sold_at", Json()));
            if (!at || localDay(*at) != *query.day) continue;
        }
        if (!needle.empty()) {
            const auto customer = customerText.find(keyText(sale.value("customer_id", Json())));
            const bool hit = contains(jsonText(sale, "number"), needle) ||
                             (customer != customerText.end() && contains(customer->second, needle));
            if (!hit) continue;
        }
        // Counts matches, not sales. With offset 50 and limit 50, matches 1 to 50 are skipped, 51
        // to 100 fill the page, and the 101st only sets `more` and ends the loop.
        if (matched++ < query.offset) continue;
        if (page.bills.size() == query.limit) {
            page.more = true;
            break;
        }
        page.bills.push_back(std::move(sale));
    }
    return page;
}

}  // namespace quendrix
