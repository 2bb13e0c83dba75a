// The milk round of a day, computed from the local store alone: due subscriptions,
// their quantities and whether they are already delivered or skipped. Functions over
// a store connection; call them on the thread that owns that connection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

inline constexpr std::string_view kMilkSubscription = "milk_subscription";
inline constexpr std::string_view kMilkRoute = "milk_route";
inline constexpr std::string_view kMilkDelivery = "milk_delivery";
inline constexpr std::string_view kDefaultMilkLocale = "ur-PK";

// Whether subscription `sub` is due on `day` (YYYY-MM-DD). A subscription that is
// inactive, deleted, has no start, or whose dates cannot be read is never due.
bool isDueOn(const Json& sub, std::string_view day);

struct MilkRoute {
    std::string id;
    std::string name;  // as stored: shown untranslated
    double sort = 0;
};

// Active, undeleted routes by `sort`, then by name in the collation of `locale`.
std::vector<MilkRoute> loadRoutes(LocalStore& store, std::string_view locale = kDefaultMilkLocale);

struct RoundRow {
    std::string id;        // deliveryId of the subscription, the day and its shift
    Json sub;              // the subscription record; deliveries are recorded from it
    std::string customer;  // "—" when the customer is unknown or has no name
    std::optional<std::string> phone;
    std::optional<std::string> address;
    double routeOrder = 0;
    std::string shift;
    std::string product;
    double quantity = 0;  // to deliver: usual, delivered, or 0 when skipped
    double usual = 0;
    std::string status;  // "due", or the delivery's status as stored
};

// The round of `day`, optionally only route `routeId` and shift `shift`, morning rows
// first, then by route order, then by customer in the collation of `locale`.
std::vector<RoundRow> buildRound(LocalStore& store, std::string_view day,
                                 std::optional<std::string_view> routeId = std::nullopt,
                                 std::optional<std::string_view> shift = std::nullopt,
                                 std::string_view locale = kDefaultMilkLocale);

struct RoundSummary {
    int houses = 0;    // rows with a quantity above 0
    double total = 0;  // the sum of those quantities
};
RoundSummary summarizeRound(const std::vector<RoundRow>& rows);

// Quantity rounded to 3 decimals (halves up), shortest text, "." as the point:
// 2, 1.5, 0.333, 1.235. Absent or unreadable counts as 0.
std::string formatQuantity(double quantity);
std::string formatQuantity(const Json& quantity);

}  // namespace quendrix
