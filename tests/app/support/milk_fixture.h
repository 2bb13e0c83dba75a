// The milk round the milk screens' tests build their stores from.
#pragma once

#include <string>

#include "core/platform/json.h"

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

}  // namespace quendrix::testing
