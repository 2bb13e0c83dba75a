// Small readers over synced milk records, shared by the round and the recording.
// Internal to core/milk. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix::milk_internal {

// The field, or null when the record has no such field.
const Json& field(const Json& record, std::string_view name);

// A text field as text; a number as its JSON text (ids may come as numbers);
// anything else as "".
std::string textOf(const Json& value);

// Active unless `is_active` is exactly false.
bool isActive(const Json& record);

// `deleted_at` holds a value (neither absent, null, false nor "").
bool isDeleted(const Json& record);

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
