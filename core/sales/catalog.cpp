/*
 * Builds, updates and searches an index of numbered slots for variants, products and tax rates,
 * which point to each other by slot number. Store records are first reduced to CatalogRecord, then
 * fed through a Patch by load, build and apply alike, tax rates first and variants last. Searching
 * tries an exact barcode, then the first variants in id order, then scans the text columns, and
 * puts hits in id order by m_rank. Texts live in shared blocks and columns, so whatever compacts
 * those must also rewrite the offsets kept in the slots.
 */
#include "core/sales/catalog.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "core/platform/trim_text.h"
#include "core/sales/catalog_patch.h"
#include "core/sales/lower_text.h"
#include "core/store/record_fields.h"

namespace quendrix {

namespace {

// A common text has its first 30 among the first variants in id order: these are tried one
// by one before every column is scanned.
constexpr std::size_t kTriedFirst = 1024;
// Past this many hits of the scan a search walks the variants in id order and stops at the
// 30th; below it, sorting the hits is quicker than the walk.
constexpr std::size_t kSortedHitsLimit = 4096;

std::optional<std::string> textField(const Json& record, const char* name) {
    const Json& v = field(record, name);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

template <typename T>
std::size_t bytesOf(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

}  // namespace

std::optional<CatalogKey> CatalogKey::of(const Json& id) {
    if (id.is_string()) return CatalogKey{false, id.get<std::string>()};
    // The flag keeps the number 7 and the text "7" apart, since both are kept as the same
    // characters.
    if (id.is_number()) return CatalogKey{true, id.dump()};
    return std::nullopt;
}

std::optional<CatalogRecord> CatalogRecord::read(std::string_view table, const Json& key,
                                                 const std::optional<Json>& record) {
    CatalogRecord r;
    if (table == "product") {
        r.table = Table::product;
    } else if (table == "product_variant") {
        r.table = Table::variant;
    } else if (table == "tax_rate") {
        r.table = Table::taxRate;
    } else {
        return std::nullopt;
    }
    auto k = CatalogKey::of(key);
    if (!k) return std::nullopt;
    r.key = std::move(*k);
    // A removal needs only its table and key; the other fields keep their defaults and mean
    // nothing.
    if (!record) {
        r.removed = true;
        return r;
    }
    switch (r.table) {
        case Table::product:
            r.active = isActive(*record);
            r.name = jsonText(*record, "name");
            r.nameLower = lowerText(r.name);
            r.nameUr = jsonText(*record, "name_ur");
            // A link that is neither number nor text becomes nullopt, so the product simply has no
            // tax rate.
            r.link = CatalogKey::of(field(*record, "tax_rate_id"));
            break;
        case Table::variant:
            r.active = isActive(*record);
            r.link = CatalogKey::of(field(*record, "product_id"));
            r.name = jsonText(*record, "name");
            r.nameLower = lowerText(r.name);
            r.barcode = textField(*record, "barcode");
            r.sku = textField(*record, "sku");
            r.number = jsonNumber(field(*record, "sale_price")).value_or(0);
            break;
        case Table::taxRate:
            r.number = jsonNumber(field(*record, "rate")).value_or(0);
            break;
    }
    return r;
}

std::unique_ptr<Catalog> Catalog::load(LocalStore& store) {
    auto c = std::make_unique<Catalog>();
    Patch patch(*c);
    store.readTransaction([&] {
        // The order follows the links: a product names its tax rate and a variant its product, so
        // the record linked to is added before the one that names it.
        for (const char* table : {"tax_rate", "product", "product_variant"}) {
            std::vector<Json> rows = store.all(table);
            c->reserveFor(table, rows.size());
            // Each record is let go once read: the parsed tables are larger than the index.
            for (Json& row : rows) {
                if (auto r = CatalogRecord::read(table, field(row, "id"), row)) patch.add(*r);
                row = Json();
            }
        }
    });
    patch.finish();
    c->shrinkToFit();
    return c;
}

std::unique_ptr<Catalog> Catalog::build(const std::vector<Json>& variants,
                                        const std::vector<Json>& products,
                                        const std::vector<Json>& taxRates) {
    auto c = std::make_unique<Catalog>();
    Patch patch(*c);
    for (const auto& [table, rows] :
         {std::pair{"tax_rate", &taxRates}, std::pair{"product", &products},
          std::pair{"product_variant", &variants}}) {
        c->reserveFor(table, rows->size());
        for (const Json& row : *rows) {
            if (auto r = CatalogRecord::read(table, field(row, "id"), row)) patch.add(*r);
        }
    }
    patch.finish();
    c->shrinkToFit();
    return c;
}

void Catalog::reserveFor(std::string_view table, std::size_t records) {
    if (table == "product_variant") m_variants.reserve(records);
    if (table == "product") m_products.reserve(records);
}

void Catalog::apply(const std::vector<CatalogRecord>& records) {
    // The last record of a key is its state; earlier ones are passed over.
    std::vector<bool> superseded(records.size(), false);
    std::unordered_set<std::string> seen;
    // Walking backwards makes the first sight of a key its latest record. With A, B, A the last A
    // and B are inserted, then the insert for the first A fails and marks index 0 as superseded.
    for (std::size_t i = records.size(); i-- > 0;) {
        const CatalogRecord& r = records[i];
        // Table and key kind go in front so that equal key texts do not collide: product number 7
        // gives "0n7", product text "7" gives "0t7".
        std::string id = std::to_string(static_cast<int>(r.table)) + (r.key.number ? "n" : "t");
        id += r.key.text;
        superseded[i] = !seen.insert(std::move(id)).second;
    }
    Patch patch(*this);
    // One pass per table, because the caller's records may come in mixed order while links need
    // rates before products and products before variants.
    for (const auto table : {CatalogRecord::Table::taxRate, CatalogRecord::Table::product,
                             CatalogRecord::Table::variant}) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (records[i].table == table && !superseded[i]) patch.add(records[i]);
        }
    }
    patch.finish();
}

bool Catalog::listable(std::uint32_t variant) const {
    const std::uint32_t p = m_variants[variant].product;
    if (p == kNone) return false;
    // A product slot can exist merely because variants name it, so kPresent is tested as well as
    // kActive.
    const std::uint8_t flags = m_products[p].flags;
    return (flags & kPresent) && (flags & kActive);
}

// Call it only for a variant that listable() accepts: the product slot is used as an index
// unchecked, and kNone would reach past the end of m_products.
SearchResult Catalog::result(std::uint32_t v) const {
    const Variant& variant = m_variants[v];
    const Product& product = m_products[variant.product];
    SearchResult r;
    r.variantId = variantField(v, kVariantId);
    r.productId = productField(variant.product, kProductId);
    r.productName = productField(variant.product, kProductName);
    r.productNameUr = m_productUr.at(product.urduEntry);
    r.variantName = variantField(v, kVariantName);
    r.barcode = variantField(v, kBarcode);
    r.unitPrice = variant.price;
    if (product.rate != kNone && m_rates[product.rate].present)
        r.taxRate = m_rates[product.rate].rate;
    return r;
}

std::pair<const std::uint32_t*, const std::uint32_t*> Catalog::exactly(
    const std::vector<std::uint32_t>& index, VariantField f, std::string_view text) const {
    // equal_range compares slot with text and text with slot, so the comparator picks its side by
    // type. The index must already be sorted by this same field in string_view order. No match
    // gives two equal pointers; they point into the index and last only until it changes.
    const auto range = std::equal_range(
        index.data(), index.data() + index.size(), text, [&](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::uint32_t>) {
                return variantField(a, f) < b;
            } else {
                return a < variantField(b, f);
            }
        });
    return range;
}

// Lowered names are compared with the lowered text, the Urdu name with the text as typed, and the
// code must equal the whole text. Like result(), it needs a variant whose product slot is not
// kNone.
bool Catalog::matches(std::uint32_t v, std::string_view text, std::string_view lowered) const {
    const Variant& variant = m_variants[v];
    const Product& product = m_products[variant.product];
    const auto contains = [](std::string_view haystack, std::string_view needle) {
        return haystack.find(needle) != std::string_view::npos;
    };
    return contains(m_productLower.at(product.lowerEntry), lowered) ||
           contains(m_productUr.at(product.urduEntry), text) ||
           contains(m_variantLower.at(variant.nameEntry), lowered) ||
           ((variant.flags & kHasSku) && variantField(v, kSku) == text);
}

std::vector<SearchResult> Catalog::search(std::string_view text) const {
    const std::string_view T = trimText(text);
    std::vector<SearchResult> results;
    if (T.empty()) return results;
    const auto byRank = [&](std::uint32_t a, std::uint32_t b) { return m_rank[a] < m_rank[b]; };

    // A known barcode settles the search: even when none of its variants is listable the empty
    // list is returned and names are not tried. Only listable() is asked here, not shown(), so
    // inactive variants do appear.
    if (const auto [first, last] = exactly(m_byBarcode, kBarcode, T); first != last) {
        std::vector<std::uint32_t> hits(first, last);
        std::sort(hits.begin(), hits.end(), byRank);
        for (const std::uint32_t v : hits) {
            if (!listable(v)) continue;
            results.push_back(result(v));
            if (results.size() == kMaxSearchResults) break;
        }
        return results;
    }

    const std::string t = lowerText(T);
    const auto shown = [&](std::uint32_t v) {
        return (m_variants[v].flags & kActive) && listable(v);
    };
    // m_variantOrder is in id order, so 30 matches found here are the right 30 and no column need
    // be scanned. With fewer, say 12, they are dropped, because the scan below starts again from
    // the first variant and would list them twice.
    if (m_variantOrder.size() > kTriedFirst) {
        for (std::size_t i = 0; i < kTriedFirst; ++i) {
            const std::uint32_t v = m_variantOrder[i];
            if (!shown(v) || !matches(v, T, t)) continue;
            results.push_back(result(v));
            if (results.size() == kMaxSearchResults) return results;
        }
        results.clear();
    }

    // One product may be hit through both its lowered and its Urdu name; the mark keeps it in
    // hitProducts once, and the walk below reads it too.
    std::vector<std::uint8_t> productHit(m_products.size(), 0);
    std::vector<std::uint32_t> hitProducts, hitVariants;
    const auto onProduct = [&](std::uint32_t p) {
        if (productHit[p]) return;
        productHit[p] = 1;
        hitProducts.push_back(p);
    };
    m_productLower.scan(t, onProduct);
    m_productUr.scan(T, onProduct);
    m_variantLower.scan(t, [&](std::uint32_t v) { hitVariants.push_back(v); });
    const auto [skuFirst, skuLast] = exactly(m_bySku, kSku, T);
    hitVariants.insert(hitVariants.end(), skuFirst, skuLast);

    // A product counts once here however many variants it has, so the sum is a cheap estimate of
    // the sorting ahead: 3000 products and 1500 variants make 4500 and take the walk.
    if (hitProducts.size() + hitVariants.size() > kSortedHitsLimit) {
        // Many hits: the first 30 in id order come early in the walk.
        std::vector<std::uint8_t> variantHit(m_variants.size(), 0);
        for (const std::uint32_t v : hitVariants) variantHit[v] = 1;
        for (const std::uint32_t v : m_variantOrder) {
            const std::uint32_t p = m_variants[v].product;
            // A variant qualifies by its own hit or its product's. The kNone test must come before
            // productHit[p], which has no such element.
            if (!variantHit[v] && (p == kNone || !productHit[p])) continue;
            if (!shown(v)) continue;
            results.push_back(result(v));
            if (results.size() == kMaxSearchResults) break;
        }
        return results;
    }
    std::vector<std::uint32_t> hits;
    for (const std::uint32_t v : hitVariants)
        if (shown(v)) hits.push_back(v);
    // A hit product brings in all its shown variants, reached through the linked list that starts
    // at firstVariant.
    for (const std::uint32_t p : hitProducts) {
        for (std::uint32_t v = m_products[p].firstVariant; v != kNone; v = m_variants[v].next)
            if (shown(v)) hits.push_back(v);
    }
    std::sort(hits.begin(), hits.end(), byRank);
    // A variant can be here several times, by name, by code and through its product. Ranks differ
    // from slot to slot, so after the sort its copies stand side by side and unique removes them;
    // cutting to 30 has to wait until then.
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    if (hits.size() > kMaxSearchResults) hits.resize(kMaxSearchResults);
    for (const std::uint32_t v : hits) results.push_back(result(v));
    return results;
}

std::size_t Catalog::variantCount() const {
    // Counts over m_variantOrder and not m_variants, which may also hold free slots.
    return static_cast<std::size_t>(std::count_if(m_variantOrder.begin(), m_variantOrder.end(),
                                                  [&](std::uint32_t v) { return listable(v); }));
}

Catalog::Memory Catalog::memory() const {
    Memory m;
    m.variants = m_variantOrder.size();
    // Text bytes and overhead are summed apart, so that their total is the whole allocation with
    // nothing counted twice.
    m.textBytes = m_blocks.textBytes() + m_productLower.textBytes() + m_productUr.textBytes() +
                  m_variantLower.textBytes();
    m.indexBytes = m_blocks.overheadBytes() + m_productLower.overheadBytes() +
                   m_productUr.overheadBytes() + m_variantLower.overheadBytes() +
                   bytesOf(m_variants) + bytesOf(m_products) + bytesOf(m_rates) +
                   bytesOf(m_freeVariants) + bytesOf(m_freeProducts) + bytesOf(m_variantOrder) +
                   bytesOf(m_productOrder) + bytesOf(m_rateOrder) + bytesOf(m_rank) +
                   bytesOf(m_byBarcode) + bytesOf(m_bySku);
    for (const Rate& r : m_rates) {
        // A key longer than the string's own buffer lives apart; its text counts as text.
        if (r.key.text.capacity() > std::string().capacity()) {
            m.textBytes += r.key.text.size();
            m.indexBytes += r.key.text.capacity() - r.key.text.size();
        }
    }
    return m;
}

// Compacting moves entries, so each column reports the new entry of every owner and the callback
// stores it in that slot. Without this a slot would go on pointing at its old place and show or
// match another record's text.
void Catalog::squeezeTexts() {
    m_productLower.squeezeIfSparse(
        [&](std::uint32_t p, std::uint32_t entry) { m_products[p].lowerEntry = entry; });
    m_productUr.squeezeIfSparse(
        [&](std::uint32_t p, std::uint32_t entry) { m_products[p].urduEntry = entry; });
    m_variantLower.squeezeIfSparse(
        [&](std::uint32_t v, std::uint32_t entry) { m_variants[v].nameEntry = entry; });
    if (!m_blocks.sparse()) return;
    CatalogBlocks fresh;
    fresh.reserve(m_blocks.liveBytes());
    for (Variant& v : m_variants)
        if (v.flags & kUsed) v.text = fresh.copy(m_blocks, v.text, kVariantFields);
    for (Product& p : m_products)
        if (p.flags & kUsed) p.text = fresh.copy(m_blocks, p.text, kProductFields);
    m_blocks = std::move(fresh);
}

// Gives back spare capacity after a whole build. Slot numbers and offsets stay valid, since only
// capacity changes; apply() does not come through here.
void Catalog::shrinkToFit() {
    m_blocks.shrinkToFit();
    m_productLower.shrinkToFit();
    m_productUr.shrinkToFit();
    m_variantLower.shrinkToFit();
    for (auto* v : {&m_variantOrder, &m_productOrder, &m_rateOrder, &m_rank, &m_byBarcode, &m_bySku,
                    &m_freeVariants, &m_freeProducts})
        v->shrink_to_fit();
    m_variants.shrink_to_fit();
    m_products.shrink_to_fit();
    m_rates.shrink_to_fit();
}

}  // namespace quendrix
