// The device clock, with a seam so tests can fix "now". Callable from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quendrix {

// Milliseconds since the Unix epoch, from the replaceable clock.
std::int64_t nowMillis();

// Replaces the clock (pass an empty function to restore the system clock).
// For tests and benchmarks only.
void setClockForTesting(std::function<std::int64_t()> clock);

// ISO 8601 UTC text with milliseconds and a trailing "Z": 2024-03-05T07:08:09.010Z.
std::string isoUtc(std::int64_t unixMillis);
inline std::string nowIso() { return isoUtc(nowMillis()); }

}  // namespace quendrix
