// Calendar days of the milk round, written as text YYYY-MM-DD. Pure functions,
// any thread (shiftDay reads the local zone through the C library).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// The first 10 characters of a text (a date or a date and time); nullopt for a
// value that is absent, null or not a text.
std::optional<std::string> datePart(const Json& value);

// Whole days from 1970-01-01 to `day`, both at midnight UTC; nullopt when `day` is
// not a real date in the form YYYY-MM-DD.
std::optional<std::int64_t> dayNumber(std::string_view day);

// `day` at 12:00 local time moved by `step` calendar days, as a local date; noon
// keeps a change of clocks from landing on the wrong date. nullopt when `day` is
// not a date.
std::optional<std::string> shiftDay(std::string_view day, int step);

}  // namespace quendrix
