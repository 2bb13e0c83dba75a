// The milkman's sheet of a day: the round grouped by route, each house with its quantity,
// address and phone. Functions over a store connection; call them on its thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/milk/schedule.h"
#include "core/store/local_store.h"

namespace quendrix {

struct RouteSheetGroup {
    std::string routeId;           // "" for houses whose route is unknown
    std::string routeName;         // as stored; "" for the unknown route
    std::vector<RoundRow> houses;  // in the round's order
    RoundSummary summary;
};

// The round of `day` (optionally one shift) grouped by route: routes in the order of
// loadRoutes, then one group of the houses whose route is not listed. Routes without a
// house are left out.
std::vector<RouteSheetGroup> routeSheet(LocalStore& store, std::string_view day,
                                        std::optional<std::string_view> shift = std::nullopt,
                                        std::string_view locale = kDefaultMilkLocale);

struct RoundProgress {
    int rows = 0;            // houses in the round
    int left = 0;            // rows still "due": nothing recorded for them yet
    double dueQuantity = 0;  // the usual quantities of every row
    double delivered = 0;    // the quantities recorded as delivered
};
RoundProgress roundProgress(const std::vector<RoundRow>& rows);

// Records every row of `rows` that is still "due" at its usual quantity, all in one
// transaction with their outbox entries; returns how many were recorded. A failure
// records none of them.
int deliverAllDue(LocalStore& store, const std::vector<RoundRow>& rows, std::string_view day);

}  // namespace quendrix
