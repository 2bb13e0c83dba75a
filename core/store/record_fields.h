// The one reader of the fields of stored and synced records (text, number, flag, id), so
// that a value means the same to the till, the bills, the figures, the milk round and the
// sync. Synced numbers may arrive as JSON numbers or as decimal text. Times are read by
// readStoredTime (stored_time.h); amounts are written by numberJson (json_number.h).
// Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// The record's field, or null when the record is no object or has no such field.
const Json& field(const Json& record, std::string_view name);

// The record's field when it is text, else "".
std::string jsonText(const Json& record, std::string_view name);

// An id or a short text as the till passes it around: text as it is, a number written out
// (ids may come as numbers), anything else "".
std::string keyText(const Json& value);

// A plain decimal written as text: "12", "-1.5", "+4", ".5", "2.", "1e3", with white space
// around it (trimText's, no-break space included). Anything else is nullopt: hex, "inf",
// "nan", a second sign, and a number too large or too small for a double ("1e1300",
// "1e-400"), which is no real amount rather than infinity or 0.
std::optional<double> parseDecimal(std::string_view text);

// A stored value as a number: a finite JSON number, or decimal text by parseDecimal where
// blank text counts as 0; nullopt for anything else (absent, null, flag, unreadable text).
std::optional<double> jsonNumber(const Json& value);

// jsonNumber of the record's field, or `fallback` when it is absent or unreadable.
double jsonNumberOr(const Json& record, std::string_view name, double fallback = 0);

// A flag that is on unless it is exactly false: `is_active`.
bool isActive(const Json& record);

// A field that marks a record when it holds a value (`deleted_at`, `voided_at`): set unless
// absent, null, false or "".
bool holdsValue(const Json& value);

// The record's `deleted_at` holds a value.
bool isDeleted(const Json& record);

}  // namespace quendrix
