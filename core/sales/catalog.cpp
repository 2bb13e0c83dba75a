#include "core/sales/catalog.h"

#include <algorithm>
#include <optional>

#include "core/platform/trim_text.h"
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

std::optional<double> rateOf(const Json& taxRate) { return jsonNumber(field(taxRate, "rate")); }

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
            if (!productId.is_string() && !productId.is_number()) continue;
            if (auto p = store.get("product", productId))
                products.emplace(lookupKey(productId), std::move(*p));
        }
    } else {
        for (auto& p : store.all("product"))
            products.emplace(lookupKey(field(p, "id")), std::move(p));
    }

    const std::string t = lowerText(T);
    for (const Json& v : candidates) {
        const auto p = products.find(lookupKey(field(v, "product_id")));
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
        if (rateId.is_string() || rateId.is_number()) {
            if (const auto rate = store.get("tax_rate", rateId))
                taxRate = rateOf(*rate).value_or(0);
        }
        results.push_back(makeResult(v, product, taxRate));
        if (results.size() == kMaxSearchResults) break;
    }
    return results;
}

void Catalog::Column::add(std::string_view s) {
    if (starts.empty()) starts.push_back(0);
    text.append(s);
    starts.push_back(static_cast<std::uint32_t>(text.size()));
}

template <typename Hit>
void Catalog::Column::scan(std::string_view needle, Hit&& hit) const {
    if (starts.size() < 2 || needle.empty()) return;
    const std::string_view all(text);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = all.find(needle, from);
        if (at == std::string_view::npos) return;
        // The entry that holds the start of the hit; a hit running into the next entry
        // is no hit.
        const auto next = std::upper_bound(starts.begin(), starts.end(), at);
        const std::size_t entry = static_cast<std::size_t>(next - starts.begin()) - 1;
        if (at + needle.size() <= *next) {
            hit(entry);
            from = *next;
        } else {
            from = at + 1;
        }
    }
}

std::unique_ptr<Catalog> Catalog::load(LocalStore& store) {
    std::vector<Json> variants, products, taxRates;
    store.readTransaction([&] {
        variants = store.all("product_variant");
        products = store.all("product");
        taxRates = store.all("tax_rate");
    });
    return build(variants, products, taxRates);
}

std::unique_ptr<Catalog> Catalog::build(const std::vector<Json>& variants,
                                        const std::vector<Json>& products,
                                        const std::vector<Json>& taxRates) {
    std::unique_ptr<Catalog> c(new Catalog());

    std::unordered_map<std::string, double> rates;
    for (const Json& r : taxRates) rates.emplace(lookupKey(field(r, "id")), rateOf(r).value_or(0));

    std::unordered_map<std::string, std::uint32_t> productIndex;
    for (const Json& p : products) {
        if (!isActive(p)) continue;
        // A later record with the same key cannot exist in one table; keep the first anyway.
        const auto [it, fresh] = productIndex.emplace(
            lookupKey(field(p, "id")), static_cast<std::uint32_t>(c->m_products.size()));
        if (!fresh) continue;
        Product product;
        product.id = keyText(field(p, "id"));
        product.name = jsonText(p, "name");
        product.nameUr = jsonText(p, "name_ur");
        const Json& rateId = field(p, "tax_rate_id");
        if (rateId.is_string() || rateId.is_number()) {
            const auto rate = rates.find(lookupKey(rateId));
            if (rate != rates.end()) product.taxRate = rate->second;
        }
        c->m_productLower.add(lowerText(product.name));
        c->m_productUr.add(product.nameUr);
        c->m_products.push_back(std::move(product));
    }

    for (const Json& v : variants) {
        const Json& barcode = field(v, "barcode");
        const auto p = productIndex.find(lookupKey(field(v, "product_id")));
        if (p == productIndex.end()) {
            if (barcode.is_string()) c->m_byBarcode[barcode.get<std::string>()];
            continue;
        }
        const auto index = static_cast<std::uint32_t>(c->m_variants.size());
        Variant variant;
        variant.product = p->second;
        variant.active = isActive(v);
        variant.id = keyText(field(v, "id"));
        variant.name = jsonText(v, "name");
        variant.barcode = jsonText(v, "barcode");
        variant.unitPrice = jsonNumber(field(v, "sale_price")).value_or(0);
        if (barcode.is_string()) c->m_byBarcode[barcode.get<std::string>()].push_back(index);
        const Json& sku = field(v, "sku");
        if (sku.is_string()) c->m_bySku[sku.get<std::string>()].push_back(index);
        c->m_variantLower.add(lowerText(variant.name));
        c->m_variants.push_back(std::move(variant));
    }
    return c;
}

SearchResult Catalog::result(std::uint32_t index) const {
    const Variant& v = m_variants[index];
    const Product& p = m_products[v.product];
    SearchResult r;
    r.variantId = v.id;
    r.productId = p.id;
    r.productName = p.name;
    r.productNameUr = p.nameUr;
    r.variantName = v.name;
    r.barcode = v.barcode;
    r.unitPrice = v.unitPrice;
    r.taxRate = p.taxRate;
    return r;
}

std::vector<SearchResult> Catalog::search(std::string_view text) const {
    const std::string_view T = trimText(text);
    std::vector<SearchResult> results;
    if (T.empty()) return results;

    if (const auto hits = m_byBarcode.find(std::string(T)); hits != m_byBarcode.end()) {
        for (const auto index : hits->second) {
            if (results.size() == kMaxSearchResults) break;
            results.push_back(result(index));
        }
        return results;
    }

    const std::string t = lowerText(T);
    std::vector<std::uint8_t> productHit(m_products.size(), 0);
    std::vector<std::uint8_t> variantHit(m_variants.size(), 0);
    m_productLower.scan(t, [&](std::size_t i) { productHit[i] = 1; });
    m_productUr.scan(T, [&](std::size_t i) { productHit[i] = 1; });
    m_variantLower.scan(t, [&](std::size_t i) { variantHit[i] = 1; });
    if (const auto skus = m_bySku.find(std::string(T)); skus != m_bySku.end()) {
        for (const auto index : skus->second) variantHit[index] = 1;
    }
    for (std::uint32_t i = 0; i < m_variants.size(); ++i) {
        const Variant& v = m_variants[i];
        if (!v.active || !(variantHit[i] || productHit[v.product])) continue;
        results.push_back(result(i));
        if (results.size() == kMaxSearchResults) break;
    }
    return results;
}

Json catalogMark(LocalStore& store) {
    return getSoundSetting(store, "cursor", Json(0)).value_or(Json(0));
}

CatalogSnapshot loadCatalogSnapshot(LocalStore& store) {
    std::vector<Json> variants, products, taxRates;
    Json mark;
    store.readTransaction([&] {
        mark = catalogMark(store);
        variants = store.all("product_variant");
        products = store.all("product");
        taxRates = store.all("tax_rate");
    });
    return {Catalog::build(variants, products, taxRates), std::move(mark)};
}

const Catalog& CatalogCache::get(LocalStore& store) {
    if (!m_catalog || m_stale || catalogMark(store) != m_cursor) {
        CatalogSnapshot snapshot = loadCatalogSnapshot(store);
        m_catalog = std::move(snapshot.catalog);
        m_cursor = std::move(snapshot.mark);
        m_stale = false;
        ++m_builds;
    }
    return *m_catalog;
}

}  // namespace quendrix
