/*
 * Works out which milk subscriptions fall on a day and turns them into sorted rows. buildRound
 * reads all its records in one snapshot, keys the day's deliveries by subscription and shift,
 * keeps the subscriptions that isDueOn accepts, and fills each row from the matching delivery or,
 * without one, from the usual quantity. Its rows can then go to summarizeRound, while loadRoutes
 * reads the routes separately. Nothing is cached between calls and nothing is written to the
 * store.
 */
#include "core/milk/schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "core/milk/delivery_id.h"
#include "core/milk/locale_collator.h"
#include "core/milk/milk_days.h"
#include "core/milk/milk_records.h"
#include "core/store/record_fields.h"

namespace quendrix {

using milk_internal::ById;
using milk_internal::indexById;
using milk_internal::kNoName;
using milk_internal::lookup;
using milk_internal::nonEmptyText;
using milk_internal::productLabel;

// Dates are compared as text, which works because YYYY-MM-DD sorts in calendar order. Both the
// start day and the end day can be due.
bool isDueOn(const Json& sub, std::string_view day) {
    if (!sub.is_object() || !isActive(sub) || isDeleted(sub)) return false;
    std::string start = datePart(field(sub, "starts_on")).value_or("");
    std::string end = datePart(field(sub, "ends_on")).value_or("");
    if (start.empty() || day < std::string_view(start)) return false;
    if (!end.empty() && day > std::string_view(end)) return false;
    // Every second day counted from the start. With a start numbered 100, day 104 gives 4 % 2 = 0
    // and is due, while 103 gives 1 and is not.
    if (keyText(field(sub, "pattern")) == "alternate") {
        auto d = dayNumber(day);
        auto s = dayNumber(start);
        return d && s && (*d - *s) % 2 == 0;
    }
    return true;
}

std::vector<MilkRoute> loadRoutes(LocalStore& store, std::string_view locale) {
    std::vector<MilkRoute> routes;
    for (const Json& r : store.getAllByIndex("other", "entity", kMilkRoute)) {
        if (!isActive(r) || isDeleted(r)) continue;
        routes.push_back(
            {keyText(field(r, "id")), keyText(field(r, "name")), jsonNumberOr(r, "sort")});
    }
    LocaleCollator collator(locale);
    std::stable_sort(routes.begin(), routes.end(), [&](const MilkRoute& a, const MilkRoute& b) {
        if (a.sort != b.sort) return a.sort < b.sort;
        return collator.compare(a.name, b.name) < 0;
    });
    return routes;
}

std::vector<RoundRow> buildRound(LocalStore& store, std::string_view day,
                                 std::optional<std::string_view> routeId,
                                 std::optional<std::string_view> shift, std::string_view locale) {
    std::vector<Json> subs, deliveries, customers, variants, products;
    // One snapshot, so a page applied by a sync meanwhile shows wholly or not at all.
    store.readTransaction([&] {
        subs = store.getAllByIndex("other", "entity", kMilkSubscription);
        deliveries = store.getAllByIndex("other", "entity", kMilkDelivery);
        customers = store.all("customer");
        variants = store.all("product_variant");
        products = store.all("product");
    });

    // Points into `deliveries`, so that vector must stay unchanged while the map is in use.
    std::unordered_map<std::string, const Json*> deliveryByKey;
    for (const Json& d : deliveries) {
        if (datePart(field(d, "delivery_date")) != day || isDeleted(d)) continue;
        std::string subId = keyText(field(d, "subscription_id"));
        if (subId.empty()) continue;
        // Listed by id, so of two for the same key the greater id wins.
        deliveryByKey[subId + "|" + keyText(field(d, "shift"))] = &d;
    }

    const ById customerById = indexById(customers);
    const ById variantById = indexById(variants);
    const ById productById = indexById(products);

    std::vector<RoundRow> rows;
    for (Json& sub : subs) {
        if (!isDueOn(sub, day)) continue;
        std::string subShift = keyText(field(sub, "shift"));
        if (routeId && keyText(field(sub, "route_id")) != *routeId) continue;
        if (shift && subShift != *shift) continue;

        std::string subId = keyText(field(sub, "id"));
        RoundRow row;
        row.id = deliveryId(subId, day, subShift);
        const Json* customer = lookup(customerById, field(sub, "customer_id"));
        if (customer) {
            row.customer = keyText(field(*customer, "name"));
            row.phone = nonEmptyText(field(*customer, "phone"));
            row.address = nonEmptyText(field(*customer, "address"));
        }
        if (row.customer.empty()) row.customer = kNoName;
        row.routeOrder = jsonNumberOr(sub, "route_order");
        row.shift = subShift;
        row.product = productLabel(field(sub, "variant_id"), variantById, productById);
        row.usual = jsonNumberOr(sub, "quantity");

        // The shift is part of the key: a delivery stored under another shift than the
        // subscription's does not match, and the row stays due.
        auto found = deliveryByKey.find(subId + "|" + subShift);
        if (found == deliveryByKey.end()) {
            row.quantity = row.usual;
            row.status = "due";
        } else {
            row.status = keyText(field(*found->second, "status"));
            // A skipped house counts as 0 even if its record holds a quantity, so summarizeRound
            // leaves it out.
            row.quantity = row.status == "skipped" ? 0 : jsonNumberOr(*found->second, "quantity");
        }
        // Moved only now, since the fields above are read from `sub`; the entry in `subs` is not
        // used again.
        row.sub = std::move(sub);
        rows.push_back(std::move(row));
    }

    LocaleCollator collator(locale);
    std::stable_sort(rows.begin(), rows.end(), [&](const RoundRow& a, const RoundRow& b) {
        // Shifts other than morning form one later group, sorted by route order without regard to
        // the shift's name.
        bool am = a.shift == "morning", bm = b.shift == "morning";
        if (am != bm) return am;
        if (a.routeOrder != b.routeOrder) return a.routeOrder < b.routeOrder;
        return collator.compare(a.customer, b.customer) < 0;
    });
    return rows;
}

// Quantities of 2, 0 and 1.5 give 2 houses and a total of 3.5.
RoundSummary summarizeRound(const std::vector<RoundRow>& rows) {
    RoundSummary summary;
    for (const RoundRow& row : rows) {
        if (row.quantity > 0) {
            ++summary.houses;
            summary.total += row.quantity;
        }
    }
    return summary;
}

std::string formatQuantity(double quantity) {
    double q = milk_internal::roundQuantity(quantity);
    // Comparing with 0 also catches negative zero, which to_chars would write as "-0".
    if (!std::isfinite(q) || q == 0) return "0";
    // Fixed notation writes the largest double with 309 digits, so whole numbers of that size
    // still fit.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, q, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string formatQuantity(const Json& quantity) {
    return formatQuantity(jsonNumber(quantity).value_or(0));
}

}  // namespace quendrix
