/*
 * Reads loosely typed synced records without requiring a field to exist or to have a certain type.
 * field answers null for whatever is missing, and the other readers accept null, so calls can be
 * chained unchecked. Ids are compared as text in both indexById and lookup.
 */
#include "core/milk/record_fields.h"

#include <cmath>

namespace quendrix::milk_internal {

const Json& field(const Json& record, std::string_view name) {
    // Static because a reference is returned. A found field is instead a reference into the record
    // and lives only as long as the record does.
    static const Json kNull;
    if (!record.is_object()) return kNull;
    auto it = record.find(name);
    return it == record.end() ? kNull : *it;
}

std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    // An id stored as 7 and a reference stored as "7" both become "7" and match.
    if (value.is_number()) return value.dump();
    return {};
}

bool isActive(const Json& record) {
    const Json& v = field(record, "is_active");
    // The text "false" or the number 0 leaves the record active.
    return !(v.is_boolean() && !v.get<bool>());
}

bool isDeleted(const Json& record) {
    const Json& v = field(record, "deleted_at");
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    // Any number, even 0, and any object or array marks the record as deleted.
    return true;
}

ById indexById(const std::vector<Json>& records) {
    ById byId;
    byId.reserve(records.size());
    // A later record with the same id replaces the earlier one.
    for (const Json& r : records) byId[textOf(field(r, "id"))] = &r;
    return byId;
}

const Json* lookup(const ById& byId, const Json& id) {
    auto it = byId.find(textOf(id));
    return it == byId.end() ? nullptr : it->second;
}

std::optional<std::string> nonEmptyText(const Json& value) {
    std::string text = textOf(value);
    if (text.empty()) return std::nullopt;
    return text;
}

std::string productLabel(const Json& variantId, const ById& variants, const ById& products) {
    const Json* variant = lookup(variants, variantId);
    if (!variant) return {};
    std::string label;
    if (const Json* product = lookup(products, field(*variant, "product_id"))) {
        label = textOf(field(*product, "name"));
    }
    // "Milk" and "1 L" give "Milk - 1 L"; when the product is not found the label is just "1 L".
    std::string own = textOf(field(*variant, "name"));
    if (!own.empty()) {
        if (!label.empty()) label += " - ";
        label += own;
    }
    return label;
}

double roundQuantity(double value) {
    // floor(x + 0.5) would turn 0.49999999999999994 into 1.
    double scaled = value * 1000;
    double whole = std::floor(scaled);
    // 0.1875 scales to 187.5 and becomes 0.188.
    if (scaled - whole >= 0.5) whole += 1;
    return whole / 1000;
}

}  // namespace quendrix::milk_internal
