/*
 * Answers a till search straight from the store: first as an exact barcode and, when no variant
 * has that barcode, as part of a name or as a whole sku. The candidate variants are gathered first
 * and their products put in a map under lookupKey. One loop then joins the two, filters, adds the
 * tax rate and stops at kMaxSearchResults.
 */
#include <unordered_map>

#include "core/platform/trim_text.h"
#include "core/sales/catalog.h"
#include "core/sales/lower_text.h"
#include "core/store/record_fields.h"

namespace quendrix {

namespace {

// The key under which a record id is looked up, keeping numbers and texts apart.
std::string lookupKey(const Json& id) { return id.dump(); }

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

SearchResult makeResult(const Json& variant, const Json& product, double taxRate) {
    SearchResult r;
    r.variantId = keyText(field(variant, "id"));
    r.productId = keyText(field(product, "id"));
    r.productName = jsonText(product, "name");
    r.productNameUr = jsonText(product, "name_ur");
    r.variantName = jsonText(variant, "name");
    r.barcode = jsonText(variant, "barcode");
    r.unitPrice = jsonNumber(field(variant, "sale_price")).value_or(0);
    r.taxRate = taxRate;
    return r;
}

}  // namespace

std::vector<SearchResult> searchStore(LocalStore& store, std::string_view text) {
    const std::string T(trimText(text));
    std::vector<SearchResult> results;
    if (T.empty()) return results;

    std::vector<Json> candidates = store.getAllByIndex("product_variant", "barcode", Json(T));
    const bool byBarcode = !candidates.empty();
    if (!byBarcode) {
        candidates = store.all("product_variant");
        std::erase_if(candidates, [](const Json& v) { return !isActive(v); });
    }
    // Barcode hits are few: fetch their products one by one; a name search needs them all.
    std::unordered_map<std::string, Json> products;
    if (byBarcode) {
        for (const Json& v : candidates) {
            const Json& productId = field(v, "product_id");
            // A variant without a usable product_id puts nothing in the map, so the loop below
            // finds no product for it and drops it.
            if (!productId.is_string() && !productId.is_number()) continue;
            if (auto p = store.get("product", productId))
                products.emplace(lookupKey(productId), std::move(*p));
        }
    } else {
        for (auto& p : store.all("product"))
            products.emplace(lookupKey(field(p, "id")), std::move(p));
    }

    // Two spellings are kept: t for names compared in lower case, T for name_ur and sku, compared
    // as typed. So "MILK" finds "Fresh Milk", but a sku "milk-1" is not found by "MILK-1".
    const std::string t = lowerText(T);
    for (const Json& v : candidates) {
        const auto p = products.find(lookupKey(field(v, "product_id")));
        // This holds for barcode hits too: a missing or inactive product hides its variant.
        if (p == products.end() || !isActive(p->second)) continue;
        const Json& product = p->second;
        if (!byBarcode) {
            const bool match = contains(lowerText(jsonText(product, "name")), t) ||
                               contains(jsonText(product, "name_ur"), T) ||
                               contains(lowerText(jsonText(v, "name")), t) ||
                               (field(v, "sku").is_string() && field(v, "sku") == T);
            if (!match) continue;
        }
        double taxRate = 0;
        const Json& rateId = field(product, "tax_rate_id");
        // Without a rate id, a stored rate or a number in it, the result keeps a tax rate of 0.
        if (rateId.is_string() || rateId.is_number()) {
            if (const auto rate = store.get("tax_rate", rateId))
                taxRate = jsonNumber(field(*rate, "rate")).value_or(0);
        }
        results.push_back(makeResult(v, product, taxRate));
        // Tested after the push, so a full list ends the loop before another tax rate is read.
        if (results.size() == kMaxSearchResults) break;
    }
    return results;
}

}  // namespace quendrix
