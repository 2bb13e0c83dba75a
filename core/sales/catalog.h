// The till's product search: variants joined to their active products, found by exact
// barcode or by name, Urdu name and code. A Catalog is an immutable in-memory snapshot,
// safe to read from any thread; a CatalogCache belongs to the thread that owns its store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

// One search result: a variant with what the till shows of it and its product.
struct SearchResult {
    std::string variantId;
    std::string productId;
    std::string productName;    // "" when the product has none
    std::string productNameUr;  // "" when the product has none
    std::string variantName;    // "" when the variant has none
    std::string barcode;        // "" when the variant has none
    double unitPrice = 0;       // `sale_price` as a number, 0 when it is not one
    double taxRate = 0;         // the product's tax rate in percent, 0 when it has none
};

inline constexpr std::size_t kMaxSearchResults = 30;

// The search over the store itself: the barcode index, else every variant and product read
// and filtered. Slow on a large catalogue; it is the reference the Catalog must agree with.
std::vector<SearchResult> searchStore(LocalStore& store, std::string_view text);

// Numbers before texts, numbers by value, texts by UTF-16 code units: the store's key order.
struct StoreKeyOrder {
    bool operator()(const Json& a, const Json& b) const;
};

// What a Catalog is made from: the fields it uses of every product, variant and tax rate,
// by key in the store's order. Kept beside a catalogue so that the next one is made from
// the records changed since, not from the whole tables read and parsed again.
struct CatalogRows {
    struct Product {
        bool active = true;
        std::string name, nameLower, nameUr;  // lowered once, not with every index made
        Json taxRateId;                       // null when it names none
    };
    struct Variant {
        bool active = true;
        Json productId;
        std::string name, nameLower, barcodeText;
        std::optional<std::string> barcode, sku;  // when the record holds them as text
        double unitPrice = 0;
    };
    std::map<Json, Product, StoreKeyOrder> products;
    std::map<Json, Variant, StoreKeyOrder> variants;
    std::map<Json, double, StoreKeyOrder> taxRates;

    // Sets the row of `record` of `table` (product, product_variant or tax_rate); nullopt
    // removes the row of `key`.
    void apply(std::string_view table, const Json& key, const std::optional<Json>& record);
};

class Catalog {
  public:
    // Reads variants, products and tax rates in one read transaction.
    static std::unique_ptr<Catalog> load(LocalStore& store);
    // From whole tables in primary-key order, as LocalStore::all returns them.
    static std::unique_ptr<Catalog> build(const std::vector<Json>& variants,
                                          const std::vector<Json>& products,
                                          const std::vector<Json>& taxRates);
    static std::unique_ptr<Catalog> build(const CatalogRows& rows);

    // The same results as searchStore over the tables this catalogue was built from:
    // empty for blank text; variants with exactly this barcode (active or not) when there
    // are any, else active variants whose product name or variant name contains the text
    // ignoring case, whose product's Urdu name contains it, or whose code equals it.
    // Products that are missing or not active are never listed. At most 30, by variant id.
    std::vector<SearchResult> search(std::string_view text) const;

    std::size_t variantCount() const { return m_variants.size(); }

  private:
    struct Product {
        std::string id, name, nameUr;
        double taxRate = 0;
    };
    struct Variant {
        std::uint32_t product = 0;
        bool active = true;
        std::string id, name, barcode;
        double unitPrice = 0;
    };
    // Texts laid end to end so that one substring scan covers a whole column.
    struct Column {
        std::string text;
        std::vector<std::uint32_t> starts;  // entry i is text[starts[i], starts[i + 1])
        void add(std::string_view s);
        // Calls hit(i) once for each entry that contains `needle`.
        template <typename Hit>
        void scan(std::string_view needle, Hit&& hit) const;
    };

    Catalog() = default;
    SearchResult result(std::uint32_t variant) const;

    std::vector<Product> m_products;  // listable products only
    std::vector<Variant> m_variants;  // variants of listable products, by id
    Column m_productLower, m_productUr, m_variantLower;
    // Every barcode of the table; variants whose product is not listable keep an empty entry
    // so that their barcode still counts as found.
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_byBarcode;
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_bySku;
};

// What tells a catalogue that it is out of date: the store's change mark, which every write
// or removal of a product, variant or tax rate moves (a pulled page, whichever connection
// applied it, or an edit here).
Json catalogMark(LocalStore& store);

struct CatalogSnapshot {
    std::shared_ptr<const Catalog> catalog;
    Json mark;                          // catalogMark as of the same read
    std::shared_ptr<CatalogRows> rows;  // what it was made from; null once handed on
};
// Reads the tables and the mark in one read transaction. For a job's own connection too.
CatalogSnapshot loadCatalogSnapshot(LocalStore& store);
// The catalogue as of now from `previous`: its rows with only the records changed since its
// mark read again (in one read transaction), or the whole tables when it kept no rows.
// Takes the rows over; the previous catalogue stays as it is for whoever still reads it.
CatalogSnapshot updateCatalogSnapshot(LocalStore& store, CatalogSnapshot previous);

// Keeps one Catalog of a store and makes it again only when the data may have changed:
// after the change mark moved (whichever connection wrote), or invalidate() (whole tables).
class CatalogCache {
  public:
    const Catalog& get(LocalStore& store);
    void invalidate() { m_stale = true; }
    std::uint64_t builds() const { return m_builds; }

  private:
    CatalogSnapshot m_snapshot;
    bool m_stale = true;
    std::uint64_t m_builds = 0;
};

}  // namespace quendrix
