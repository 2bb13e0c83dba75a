// This device's document numbers coming back in pulled records. A store put back from a
// copy (a backup restored, a PC moved) holds counters behind numbers the device already
// issued; the pull moves them on. Call from the thread that owns the store.
#pragma once

#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// For each number in `record` (its `number`, and the `number` of each of its `payments`)
// of the form PREFIX-`devicePrefix`-DIGITS with PREFIX "INV", "RET" or "PAY", moves the
// counter "counter:PREFIX" up to it when it is behind. A counter that is not a plain integer
// or whose record is damaged is left as it is. Runs inside the caller's transaction over
// `meta`, so the counters move with the page that brought the numbers.
void raiseCountersPast(LocalStore& store, const Json& record, std::string_view devicePrefix);

// Moves the counter of `prefix` ("INV", "RET", "PAY") up to `counter` when it is behind, on
// the same terms. Inside the caller's transaction over `meta`.
void raiseCounter(LocalStore& store, std::string_view prefix, std::int64_t counter);

}  // namespace quendrix
