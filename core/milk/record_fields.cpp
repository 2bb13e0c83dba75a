#include "core/milk/record_fields.h"

#include <cmath>

namespace quendrix::milk_internal {

const Json& field(const Json& record, std::string_view name) {
    static const Json kNull;
    if (!record.is_object()) return kNull;
    auto it = record.find(name);
    return it == record.end() ? kNull : *it;
}

std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return {};
}

bool isActive(const Json& record) {
    const Json& v = field(record, "is_active");
    return !(v.is_boolean() && !v.get<bool>());
}

bool isDeleted(const Json& record) {
    const Json& v = field(record, "deleted_at");
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return true;
}

double roundQuantity(double value) {
    // floor(x + 0.5) would turn 0.49999999999999994 into 1.
    double scaled = value * 1000;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5) whole += 1;
    return whole / 1000;
}

}  // namespace quendrix::milk_internal
