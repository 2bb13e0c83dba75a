/*
 * Joins synced records in memory: a vector is indexed once by id text, and lookups then follow the
 * ids from variant to product to build a label. The index holds pointers, so the indexed vector
 * must outlive it and must not grow or move its elements meanwhile.
 */
#include "core/milk/milk_records.h"

#include <cmath>

namespace quendrix::milk_internal {

ById indexById(const std::vector<Json>& records) {
    ById byId;
    byId.reserve(records.size());
    // When an id occurs twice the last record wins, as the assignment overwrites the earlier
    // pointer.
    for (const Json& r : records) byId[keyText(field(r, "id"))] = &r;
    return byId;
}

const Json* lookup(const ById& byId, const Json& id) {
    auto it = byId.find(keyText(id));
    return it == byId.end() ? nullptr : it->second;
}

std::optional<std::string> nonEmptyText(const Json& value) {
    std::string text = keyText(value);
    if (text.empty()) return std::nullopt;
    return text;
}

std::string productLabel(const Json& variantId, const ById& variants, const ById& products) {
    const Json* variant = lookup(variants, variantId);
    if (!variant) return {};
    std::string label;
    if (const Json* product = lookup(products, field(*variant, "product_id"))) {
        label = keyText(field(*product, "name"));
    }
    std::string own = keyText(field(*variant, "name"));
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
    // 0.0625 scales to 62.5, so whole goes from 62 to 63 and the result is 0.063; -0.0625 goes up
    // to -0.062.
    if (scaled - whole >= 0.5) whole += 1;
    return whole / 1000;
}

}  // namespace quendrix::milk_internal
