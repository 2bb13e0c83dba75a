// The till's product search: variants joined to their active products, found by exact
// barcode or by name, Urdu name and code. A Catalog is an in-memory index that is changed
// in place by the records changed since it was made; it may be read from several threads
// while nobody changes it. A CatalogCache belongs to the thread that owns its store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sales/catalog_blocks.h"
#include "core/sales/catalog_column.h"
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

// A record's key as the catalogue keeps it: a number written out, or a text.
struct CatalogKey {
    bool number = false;
    std::string text;
    // Nullopt for anything but a number or a text, which names no record.
    static std::optional<CatalogKey> of(const Json& id);
};

// The fields the catalogue uses of one product, variant or tax rate, read from its record
// (off the thread that owns the catalogue, so that applying it is quick), or its removal.
struct CatalogRecord {
    enum class Table : std::uint8_t { product, variant, taxRate };
    Table table = Table::product;
    CatalogKey key;
    bool removed = false;
    bool active = true;
    std::string name, nameLower;              // product and variant; lowered once here
    std::string nameUr;                       // product
    std::optional<CatalogKey> link;           // a product's tax rate, a variant's product
    std::optional<std::string> barcode, sku;  // variant, when the record holds them as text
    double number = 0;                        // a variant's price, a tax rate's rate

    // Nullopt for a table the catalogue does not use, or a key that names no record.
    // `record` nullopt: the record is gone.
    static std::optional<CatalogRecord> read(std::string_view table, const Json& key,
                                             const std::optional<Json>& record);
};

class Catalog {
  public:
    Catalog() = default;  // empty

    // Reads variants, products and tax rates in one read transaction.
    static std::unique_ptr<Catalog> load(LocalStore& store);
    // From whole tables in primary-key order, as LocalStore::all returns them.
    static std::unique_ptr<Catalog> build(const std::vector<Json>& variants,
                                          const std::vector<Json>& products,
                                          const std::vector<Json>& taxRates);

    // Brings the index up to `records`, each the state of its record now (or its removal),
    // touching only what they change: a removed product takes its variants out of the
    // results, a tax rate changes the rate of its products, a renamed product is found by
    // its new name. A later record of the same key wins over an earlier one.
    void apply(const std::vector<CatalogRecord>& records);

    // The same results as searchStore over the tables this catalogue was built from:
    // empty for blank text; variants with exactly this barcode (active or not) when there
    // are any, else active variants whose product name or variant name contains the text
    // ignoring case, whose product's Urdu name contains it, or whose code equals it.
    // Products that are missing or not active are never listed. At most 30, by variant id.
    std::vector<SearchResult> search(std::string_view text) const;

    // Variants of products that are listed (active or not).
    std::size_t variantCount() const;

    // What the index holds in memory: the bytes of the texts it keeps (ids, names and their
    // lowered forms, barcodes, codes) and every other allocated byte.
    struct Memory {
        std::size_t textBytes = 0;
        std::size_t indexBytes = 0;
        std::size_t variants = 0;  // variant records held
    };
    Memory memory() const;

  private:
    static constexpr std::uint32_t kNone = CatalogColumn::kNone;
    // Block fields of a variant and of a product.
    enum VariantField : std::size_t { kVariantId, kVariantName, kBarcode, kSku, kVariantFields };
    enum ProductField : std::size_t { kProductId, kProductName, kProductFields };
    enum Flag : std::uint8_t {
        kUsed = 1,         // the slot holds a record (or, for a product, a name variants use)
        kPresent = 2,      // product: the record exists, not only named by variants
        kActive = 4,       //
        kNumberKey = 8,    // the key is a number
        kHasBarcode = 16,  // variant: a barcode of text that is not empty
        kHasSku = 32,      // variant: a code of text that is not empty
    };
    struct Variant {
        std::uint32_t text = 0;  // its block in m_blocks
        std::uint32_t product = kNone;
        std::uint32_t nameEntry = kNone;  // in m_variantLower
        // The other variants of its product, a list in no order.
        std::uint32_t next = kNone, previous = kNone;
        std::uint8_t flags = 0;
        double price = 0;
    };
    struct Product {
        std::uint32_t text = 0;
        std::uint32_t lowerEntry = kNone, urduEntry = kNone;
        std::uint32_t rate = kNone;
        std::uint32_t firstVariant = kNone;
        std::uint8_t flags = 0;
    };
    struct Rate {
        CatalogKey key;
        bool present = false;
        double rate = 0;
    };
    class Patch;  // one apply()

    bool listable(std::uint32_t variant) const;
    SearchResult result(std::uint32_t variant) const;
    // Whether a listed variant is found by its names or code (`lowered` is `text` lowered).
    bool matches(std::uint32_t variant, std::string_view text, std::string_view lowered) const;
    std::string_view variantField(std::uint32_t v, VariantField f) const {
        return m_blocks.field(m_variants[v].text, f);
    }
    std::string_view productField(std::uint32_t p, ProductField f) const {
        return m_blocks.field(m_products[p].text, f);
    }
    // Variants with exactly this barcode (code), in m_byBarcode (m_bySku) order.
    std::pair<const std::uint32_t*, const std::uint32_t*> exactly(
        const std::vector<std::uint32_t>& index, VariantField field, std::string_view text) const;
    void squeezeTexts();
    void shrinkToFit();
    void reserveFor(std::string_view table, std::size_t records);

    CatalogBlocks m_blocks;
    CatalogColumn m_productLower, m_productUr, m_variantLower;
    // Slots; a removed record's slot is reused.
    std::vector<Variant> m_variants;
    std::vector<Product> m_products;
    std::vector<Rate> m_rates;
    std::vector<std::uint32_t> m_freeVariants, m_freeProducts;
    // Slots sorted by key in the store's order (numbers by value before texts by UTF-16).
    std::vector<std::uint32_t> m_variantOrder, m_productOrder, m_rateOrder;
    std::vector<std::uint32_t> m_rank;  // per variant slot: its place in m_variantOrder
    // Variant slots by barcode and by code (non-empty texts only).
    std::vector<std::uint32_t> m_byBarcode, m_bySku;
};

// What tells a catalogue that it is out of date: the store's change mark, which every write
// or removal of a product, variant or tax rate moves (a pulled page, whichever connection
// applied it, or an edit here).
Json catalogMark(LocalStore& store);

struct CatalogSnapshot {
    std::shared_ptr<Catalog> catalog;
    Json mark;  // catalogMark as of the same read
};

// What the store holds beyond a catalogue's mark, read in one read transaction: the records
// changed since, or a whole new catalogue when there is no mark or the log cannot tell.
struct CatalogChanges {
    Json since;  // the mark they start from
    Json mark;   // catalogMark as of the same read
    std::unique_ptr<Catalog> whole;
    std::vector<CatalogRecord> records;
};
// For a job's own connection too: it reads and prepares, the catalogue's owner applies.
CatalogChanges readCatalogChanges(LocalStore& store, const Json& since);
// Brings `snapshot` up to `changes`. False, and the snapshot as it was, when they start
// from another mark than the snapshot's (it moved meanwhile): read them again. A catalogue
// that someone else still holds is copied first, so theirs stays as it is.
bool applyCatalogChanges(CatalogSnapshot& snapshot, CatalogChanges changes);

// Reads the tables and the mark in one read transaction.
CatalogSnapshot loadCatalogSnapshot(LocalStore& store);
// The catalogue as of now from `previous`: only the records changed since its mark read
// again and applied to it, or the whole tables when it has no catalogue or mark.
CatalogSnapshot updateCatalogSnapshot(LocalStore& store, CatalogSnapshot previous);

// Keeps one Catalog of a store and brings it up to date only when the data may have changed:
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
