// Reads JSON text into a Json tree, accepting and refusing exactly what Json::parse does
// (a repeated key keeps its first place and its last value), but faster on large texts:
// each object and array is made once at its full size, so no member is copied as the tree
// grows. Any thread.
#pragma once

#include <optional>
#include <string_view>

#include "core/platform/json.h"

namespace quendrix {

// The value the text holds; none when it is not one JSON value (trailing text included).
std::optional<Json> readJson(std::string_view text);

}  // namespace quendrix
