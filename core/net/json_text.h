// JSON text as the website expects it: compact UTF-8, doubles in their shortest
// round-trip form (12.5, 100, 0.1), NaN and infinities as null. Any thread.
#pragma once

#include <string>

#include "core/platform/json.h"

namespace quendrix {

std::string toJsonText(const Json& value);

}  // namespace quendrix
