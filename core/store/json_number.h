// How the till writes an amount or quantity into a record or a field: whole numbers as JSON
// integers (2, not 2.0), so the server and the receipt see what a person typed. Any thread.
#pragma once

#include <string>

#include "core/store/local_store.h"

namespace quendrix {

// A whole number within the exactly representable range becomes an integer, any other
// finite number stays a double, and infinity or NaN (never a real amount) becomes null.
Json numberJson(double value);

// The shortest decimal text without an exponent that reads back as the same double:
// 3, 0.5, 1.25, 100000. What the till shows of a stored quantity or price.
std::string shortestNumberText(double value);

}  // namespace quendrix
