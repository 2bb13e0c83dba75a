// Checks for RFC 3339 date-time texts (the manifest's `pub_date`). Pure, any thread.
#pragma once

#include <string_view>

namespace quendrix {

// True when `text` is a complete RFC 3339 date-time: "2026-12-30T05:00:00Z",
// "2026-12-30t10:00:00.5+05:00". The date must exist (leap years counted), the time of day
// and the offset must be in range; a leap second (60) is allowed only in the last minute of a UTC
// hour, the offset counted. Anything else, a date alone included, is false.
bool isRfc3339(std::string_view text);

}  // namespace quendrix
