// The record type every floor of the core speaks: JSON objects that keep their keys in
// the order they were written. Kept at the bottom floor so no floor reaches up for it.
#pragma once

#include <nlohmann/json.hpp>

namespace quendrix {

using Json = nlohmann::ordered_json;

}  // namespace quendrix
