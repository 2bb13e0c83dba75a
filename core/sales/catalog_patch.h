// One change of a Catalog in place: records taken table by table (tax rates, products, then
// variants), each stage's new keys merged into the sorted key arrays when it closes, and the
// variant indexes patched once at the end for the variants touched. Internal to Catalog.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/sales/catalog.h"

namespace quendrix {

// A slot's key as the catalogue holds it.
struct CatalogKeyView {
    bool number;
    std::string_view text;
};

class Catalog::Patch {
  public:
    explicit Patch(Catalog& catalog) : m_c(catalog) {}
    // Records of a table before those of a later one: tax rates, products, variants.
    void add(const CatalogRecord& record);
    // Patches the indexes; the catalogue answers searches again.
    void finish();

  private:
    CatalogKeyView rateKey(std::uint32_t slot) const;
    CatalogKeyView productKey(std::uint32_t slot) const;
    CatalogKeyView variantKey(std::uint32_t slot) const;
    enum class Stage { rates, products, variants, done };
    void enter(Stage stage);
    void closeRates();
    void closeProducts();
    void closeVariants();

    void putRate(const CatalogRecord& r);
    void putProduct(const CatalogRecord& r);
    void putVariant(const CatalogRecord& r);
    std::uint32_t rateNamed(const CatalogKey& key);
    std::uint32_t productNamed(const CatalogKey& key);
    std::uint32_t newProduct(const CatalogKey& key);
    // Drops what the variant slot holds of its texts and its link to its product.
    void clearVariant(std::uint32_t v);
    void clearProductTexts(std::uint32_t p);
    void freeProducts();
    void patchVariantIndexes();

    Catalog& m_c;
    Stage m_stage = Stage::rates;
    // Slots given a key in this patch, to be merged into the key order.
    std::vector<std::uint32_t> m_newRates, m_newProducts, m_newVariants;
    // Products and rates only named (by a variant, a product) in this patch, by kind and key.
    std::unordered_map<std::string, std::uint32_t> m_namedProducts, m_namedRates;
    // Variant slots to take out of the barcode (code) index and put back where they belong.
    std::vector<std::uint32_t> m_barcodeTouched, m_skuTouched;
    std::vector<std::uint32_t> m_freed;     // variant slots removed
    std::vector<std::uint32_t> m_unlinked;  // products that lost a variant or their record
};

}  // namespace quendrix
