// Small readers over synced milk records, shared by the round and the recording.
// Internal to core/milk. Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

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

// Rounded to 3 decimals with halves going up.
double roundQuantity(double value);

}  // namespace quendrix::milk_internal
