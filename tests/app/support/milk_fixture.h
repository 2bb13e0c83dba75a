// The milk round the milk screens' tests build their stores from.
#pragma once

#include <string>

#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix::testing {

// A daily subscription to variant "v1" at Rs 220 a litre from 1 January 2024.
inline Json milkSubscription(const std::string& id, const std::string& customer, double quantity,
                             const std::string& shift = "morning",
                             const std::string& route = "r-1") {
    return Json{{"entity", "milk_subscription"},
                {"id", id},
                {"version", 1},
                {"customer_id", customer},
                {"variant_id", "v1"},
                {"route_id", route},
                {"route_order", 1},
                {"shift", shift},
                {"quantity", quantity},
                {"rate", 220},
                {"starts_on", "2024-01-01"}};
}

// The round's milk (variant "v1", 1 L) and two of its houses: Asad (phone and address) and
// Dawood. Each test adds Bilal as it needs him.
inline void putMilkHouses(LocalStore& s, const std::string& productName) {
    s.put("product", {{"id", "p1"}, {"name", productName}, {"version", 1}});
    s.put("product_variant", {{"id", "v1"}, {"product_id", "p1"}, {"name", "1 L"}, {"version", 1}});
    s.put("customer", {{"id", "c1"},
                       {"name", "Asad"},
                       {"phone", "+92 300 1234567"},
                       {"address", "Street 4"},
                       {"version", 1}});
    s.put("customer", {{"id", "c3"}, {"name", "Dawood"}, {"version", 1}});
}

}  // namespace quendrix::testing
