// Reading the numbers of synced milk records, which may arrive as numbers or as
// decimal text, and writing numbers back as JSON. Pure functions, any thread.
#pragma once

#include <optional>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// A plain decimal number such as "12", "-1.5", ".5", "2." or "1e3", with blanks
// around it allowed. Nothing else (no hex, "inf" or "nan"): nullopt.
std::optional<double> parseDecimalText(std::string_view text);

// A JSON number as it is; a text read by parseDecimalText, where an empty or blank
// text counts as 0; anything else (absent, null, boolean, unreadable text): nullopt.
std::optional<double> readNumber(const Json& value);

// readNumber of `field` in `record`, or `fallback` when it is absent or unreadable.
double numberField(const Json& record, std::string_view field, double fallback = 0);

}  // namespace quendrix
