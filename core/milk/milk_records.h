// Lookups over synced milk records, shared by the round, the bills and the recording.
// Fields are read by core/store/record_fields.h.
// Internal to core/milk. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/local_store.h"
#include "core/store/record_fields.h"

namespace quendrix::milk_internal {

// Shown for a customer that is unknown or has no name.
inline constexpr std::string_view kNoName = "—";

// Records by their `id` as text; the pointers point into the given vector.
using ById = std::unordered_map<std::string, const Json*>;
ById indexById(const std::vector<Json>& records);
const Json* lookup(const ById& byId, const Json& id);

// A text field that holds something, or none.
std::optional<std::string> nonEmptyText(const Json& value);

// The product's name, then " - " and the variant's own name when it has one; "" for an
// unknown variant.
std::string productLabel(const Json& variantId, const ById& variants, const ById& products);

// Rounded to 3 decimals with halves going up.
double roundQuantity(double value);

}  // namespace quendrix::milk_internal
