// The stand-in website's clock: the system clock, moved on by the admin clock switch so that
// tests can pass waits, expiries and two-step code steps without sleeping. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace quendrix::site {

int64_t nowSeconds();
// ISO 8601 UTC with milliseconds and "Z"; `offsetSeconds` moves it from now.
std::string isoUtcNow(int64_t offsetSeconds = 0);
// Moves the site's clock by `seconds` (test seam); returns the new nowSeconds().
int64_t advanceClock(int64_t seconds);

}  // namespace quendrix::site
