#include "core/sales/catalog.h"

#include <algorithm>
#include <optional>

#include "core/platform/trim_text.h"
#include "core/sales/lower_text.h"
#include "core/store/record_fields.h"
#include "core/store/utf16_collation.h"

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

bool StoreKeyOrder::operator()(const Json& a, const Json& b) const {
    const bool aNumber = a.is_number(), bNumber = b.is_number();
    if (aNumber != bNumber) return aNumber;
    if (aNumber) {
        // Exact for every 64-bit integer, as SQLite compares integers and reals by value.
        const auto value = [](const Json& n) {
            if (n.is_number_unsigned()) return static_cast<long double>(n.get<std::uint64_t>());
            if (n.is_number_integer()) return static_cast<long double>(n.get<std::int64_t>());
            return static_cast<long double>(n.get<double>());
        };
        return value(a) < value(b);
    }
    if (!a.is_string() || !b.is_string()) return a < b;  // never a stored key
    return store::compareUtf16(a.get_ref<const std::string&>(), b.get_ref<const std::string&>()) <
           0;
}

void CatalogRows::apply(std::string_view table, const Json& key,
                        const std::optional<Json>& record) {
    const auto textOf = [](const Json& r, const char* name) -> std::optional<std::string> {
        const Json& v = field(r, name);
        if (!v.is_string()) return std::nullopt;
        return v.get<std::string>();
    };
    if (table == "product") {
        if (!record) {
            products.erase(key);
            return;
        }
        Product p;
        p.active = isActive(*record);
        p.name = jsonText(*record, "name");
        p.nameLower = lowerText(p.name);
        p.nameUr = jsonText(*record, "name_ur");
        const Json& rateId = field(*record, "tax_rate_id");
        if (rateId.is_string() || rateId.is_number()) p.taxRateId = rateId;
        products.insert_or_assign(key, std::move(p));
    } else if (table == "product_variant") {
        if (!record) {
            variants.erase(key);
            return;
        }
        Variant v;
        v.active = isActive(*record);
        v.productId = field(*record, "product_id");
        v.name = jsonText(*record, "name");
        v.nameLower = lowerText(v.name);
        v.barcodeText = jsonText(*record, "barcode");
        v.barcode = textOf(*record, "barcode");
        v.sku = textOf(*record, "sku");
        v.unitPrice = jsonNumber(field(*record, "sale_price")).value_or(0);
        variants.insert_or_assign(key, std::move(v));
    } else if (table == "tax_rate") {
        if (!record) {
            taxRates.erase(key);
            return;
        }
        taxRates.insert_or_assign(key, rateOf(*record).value_or(0));
    }
}

std::unique_ptr<Catalog> Catalog::build(const std::vector<Json>& variants,
                                        const std::vector<Json>& products,
                                        const std::vector<Json>& taxRates) {
    CatalogRows rows;
    for (const Json& r : taxRates) rows.apply("tax_rate", field(r, "id"), r);
    for (const Json& p : products) rows.apply("product", field(p, "id"), p);
    for (const Json& v : variants) rows.apply("product_variant", field(v, "id"), v);
    return build(rows);
}

std::unique_ptr<Catalog> Catalog::build(const CatalogRows& rows) {
    std::unique_ptr<Catalog> c(new Catalog());

    std::unordered_map<std::string, double> rates;
    for (const auto& [id, rate] : rows.taxRates) rates.emplace(lookupKey(id), rate);

    // Sized once: growing them step by step was most of the time an index takes to make.
    std::unordered_map<std::string, std::uint32_t> productIndex;
    productIndex.reserve(rows.products.size());
    c->m_products.reserve(rows.products.size());
    c->m_variants.reserve(rows.variants.size());
    c->m_byBarcode.reserve(rows.variants.size());
    c->m_bySku.reserve(rows.variants.size());
    for (const auto& [id, p] : rows.products) {
        if (!p.active) continue;
        productIndex.emplace(lookupKey(id), static_cast<std::uint32_t>(c->m_products.size()));
        Product product;
        product.id = keyText(id);
        product.name = p.name;
        product.nameUr = p.nameUr;
        if (!p.taxRateId.is_null()) {
            const auto rate = rates.find(lookupKey(p.taxRateId));
            if (rate != rates.end()) product.taxRate = rate->second;
        }
        c->m_productLower.add(p.nameLower);
        c->m_productUr.add(product.nameUr);
        c->m_products.push_back(std::move(product));
    }

    for (const auto& [id, v] : rows.variants) {
        const auto p = productIndex.find(lookupKey(v.productId));
        if (p == productIndex.end()) {
            if (v.barcode) c->m_byBarcode[*v.barcode];
            continue;
        }
        const auto index = static_cast<std::uint32_t>(c->m_variants.size());
        Variant variant;
        variant.product = p->second;
        variant.active = v.active;
        variant.id = keyText(id);
        variant.name = v.name;
        variant.barcode = v.barcodeText;
        variant.unitPrice = v.unitPrice;
        if (v.barcode) c->m_byBarcode[*v.barcode].push_back(index);
        if (v.sku) c->m_bySku[*v.sku].push_back(index);
        c->m_variantLower.add(v.nameLower);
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

Json catalogMark(LocalStore& store) { return Json(store.changeMark()); }

namespace {

std::shared_ptr<CatalogRows> readRows(LocalStore& store) {
    auto rows = std::make_shared<CatalogRows>();
    for (const char* table : {"tax_rate", "product", "product_variant"}) {
        for (const Json& r : store.all(table)) rows->apply(table, field(r, "id"), r);
    }
    return rows;
}

}  // namespace

CatalogSnapshot loadCatalogSnapshot(LocalStore& store) {
    CatalogSnapshot snapshot;
    store.readTransaction([&] {
        snapshot.mark = catalogMark(store);
        snapshot.rows = readRows(store);
    });
    snapshot.catalog = Catalog::build(*snapshot.rows);
    return snapshot;
}

CatalogSnapshot updateCatalogSnapshot(LocalStore& store, CatalogSnapshot previous) {
    if (!previous.rows || !previous.mark.is_number_unsigned()) return loadCatalogSnapshot(store);
    CatalogSnapshot next;
    next.rows = std::move(previous.rows);
    store.readTransaction([&] {
        next.mark = catalogMark(store);
        const auto since = previous.mark.get<std::uint64_t>();
        // A log made again since holds lower numbers: nothing in it says what changed.
        if (next.mark.get<std::uint64_t>() < since) {
            next.rows = readRows(store);
            return;
        }
        for (const LocalStore::Changed& c : store.changedSince(since))
            next.rows->apply(c.table, c.key, store.get(c.table, c.key));
    });
    next.catalog = Catalog::build(*next.rows);
    return next;
}

const Catalog& CatalogCache::get(LocalStore& store) {
    if (!m_snapshot.catalog || m_stale || catalogMark(store) != m_snapshot.mark) {
        if (m_stale) m_snapshot.rows.reset();
        m_snapshot = updateCatalogSnapshot(store, std::move(m_snapshot));
        m_stale = false;
        ++m_builds;
    }
    return *m_snapshot.catalog;
}

}  // namespace quendrix
