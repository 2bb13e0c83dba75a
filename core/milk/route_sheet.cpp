/*
 * Groups a day's round by route for printing, sums up its progress, and records the usual quantity
 * for the rows still due. The first reads the store and the second only counts the rows it is
 * given. deliverAllDue works from rows read earlier, so it checks the store again before each
 * write; it leaves those rows unchanged, and they must be reloaded to show the result.
 */
#include "core/milk/route_sheet.h"

#include <unordered_map>

#include "core/milk/delivery.h"
#include "core/milk/milk_records.h"

namespace quendrix {

std::vector<RouteSheetGroup> routeSheet(LocalStore& store, std::string_view day,
                                        std::optional<std::string_view> shift,
                                        std::string_view locale) {
    std::vector<MilkRoute> routes;
    std::vector<RoundRow> rows;
    // One transaction for both reads, so the rows are matched against routes of the same state of
    // the store.
    store.readTransaction([&] {
        routes = loadRoutes(store, locale);
        rows = buildRound(store, day, std::nullopt, shift, locale);
    });

    std::vector<RouteSheetGroup> groups;
    std::unordered_map<std::string, std::size_t> byRoute;
    for (const MilkRoute& route : routes) {
        byRoute.emplace(route.id, groups.size());
        groups.push_back({route.id, route.name, {}, {}});
    }
    // Takes the houses whose route_id matches no loaded route. It has no name and is added after
    // the named routes.
    RouteSheetGroup unknown;
    for (RoundRow& row : rows) {
        auto it = byRoute.find(keyText(field(row.sub, "route_id")));
        (it == byRoute.end() ? unknown : groups[it->second]).houses.push_back(std::move(row));
    }
    groups.push_back(std::move(unknown));
    // Routes without a house are dropped only now, as byRoute holds positions that this would
    // shift.
    std::erase_if(groups, [](const RouteSheetGroup& g) { return g.houses.empty(); });
    for (RouteSheetGroup& g : groups) g.summary = summarizeRound(g.houses);
    return groups;
}

RoundProgress roundProgress(const std::vector<RoundRow>& rows) {
    RoundProgress p;
    for (const RoundRow& row : rows) {
        ++p.rows;
        if (row.status == "due") ++p.left;
        // Each row counts here whatever its status. A due row of 2 and a row of usual 1.5
        // delivered as 1 give dueQuantity 3.5, delivered 1 and left 1.
        p.dueQuantity += row.usual;
        if (row.status == "delivered") p.delivered += row.quantity;
    }
    // Rounded once after adding, which clears binary residue such as that of 0.1 + 0.2.
    p.dueQuantity = milk_internal::roundQuantity(p.dueQuantity);
    p.delivered = milk_internal::roundQuantity(p.delivered);
    return p;
}

int deliverAllDue(LocalStore& store, const std::vector<RoundRow>& rows, std::string_view day) {
    int recorded = 0;
    // The check and the write share one transaction, so no other change comes between them.
    store.transaction({"other", "outbox"}, [&] {
        for (const RoundRow& row : rows) {
            if (row.status != "due") continue;
            // A delivery recorded since the rows were read (by a sync, or on another
            // screen) wins over the usual quantity.
            auto stored = store.get("other", Json::array({std::string(kMilkDelivery), row.id}));
            // A deleted delivery does not count as recorded, so the row is delivered anew.
            if (stored && !isDeleted(*stored)) continue;
            recordDelivery(store, row.sub, day, row.usual);
            ++recorded;
        }
    });
    return recorded;
}

}  // namespace quendrix
