#include "core/sales/document_number.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/sales/field_values.h"
#include "core/sync/device_link.h"

namespace quendrix {

namespace {

std::int64_t storedCounter(const Json& value) {
    // The counter is written as an integer; a value from elsewhere is read as a number.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    const auto n = jsonNumber(value);
    if (!n || *n < 0 || *n > 9.0e15) return 0;
    return static_cast<std::int64_t>(std::floor(*n));
}

}  // namespace

std::string devicePrefix(LocalStore& store) { return storedDevicePrefix(store); }

std::string nextDocumentNumber(LocalStore& store, std::string_view prefix) {
    const std::string device = devicePrefix(store);
    const std::string key = "counter:" + std::string(prefix);
    const std::int64_t next = storedCounter(getSetting(store, key, Json(0)).value_or(Json(0))) + 1;
    putSetting(store, key, next);
    std::string digits = std::to_string(next);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return std::string(prefix) + "-" + device + "-" + digits;
}

}  // namespace quendrix
