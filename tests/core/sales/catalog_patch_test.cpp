// A catalogue changed in place, page after page of changed records, answers every search
// exactly as one built afresh from the same tables: renamed, moved, deactivated and deleted
// products and variants, products that come back, tax rates changed and gone, shared
// barcodes, number and text keys, a key twice in one page, and enough churn that the dropped
// texts are squeezed out many times.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "core/sales/catalog.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

auto asTuple(const SearchResult& r) {
    return std::tie(r.variantId, r.productId, r.productName, r.productNameUr, r.variantName,
                    r.barcode, r.unitPrice, r.taxRate);
}

// The three tables as plain records, and the pages of changes made to them.
class RandomTables {
  public:
    RandomTables(unsigned seed, int productKeys, int variantKeys)
        : m_rng(seed), m_productKeys(productKeys), m_variantKeys(variantKeys) {}

    // `changes` random writes and removals, applied to the tables and returned as the
    // records the catalogue is given (a key may come twice: the later one holds).
    std::vector<CatalogRecord> page(int changes) {
        std::vector<CatalogRecord> records;
        for (int i = 0; i < changes; ++i) {
            const int what = pick(20);
            if (what < 5) {
                put(records, "product", m_products, randomProduct());
            } else if (what < 7) {
                rename(records);
            } else if (what < 14) {
                put(records, "product_variant", m_variants, randomVariant());
            } else if (what < 15) {
                Json r = {{"id", key("t", 5)}, {"rate", pick(3) ? Json(pick(30)) : Json("16.5")}};
                put(records, "tax_rate", m_rates, r);
            } else if (what < 16) {
                remove(records, "tax_rate", m_rates, key("t", 5));
            } else if (what < 18) {
                remove(records, "product", m_products, key("p", m_productKeys));
            } else {
                remove(records, "product_variant", m_variants, key("v", m_variantKeys));
            }
        }
        return records;
    }

    // The tables written into `store`, for the search over the store to answer from.
    void writeTo(LocalStore& store) const {
        store.transaction({"product", "product_variant", "tax_rate"}, [&] {
            for (const auto* rows : {&m_rates, &m_products, &m_variants}) {
                const char* table = rows == &m_rates      ? "tax_rate"
                                    : rows == &m_products ? "product"
                                                          : "product_variant";
                for (const auto& [k, r] : *rows) store.put(table, r);
            }
        });
    }

    std::unique_ptr<Catalog> fresh() const {
        return Catalog::build(values(m_variants), values(m_products), values(m_rates));
    }

    // Parts of names in both languages and cases, barcodes and codes whole and in part.
    std::vector<std::string> queries() const {
        std::vector<std::string> q = {"a",   "A",  "mi",   "MILK",  "milk",  "il",  "tea",
                                      "ea",  "دو", "دودھ", "چائے",  "چ",     "ç",   "çay",
                                      "ÇAY", "σ",  "ab",   "AB",    "x y",   "y",   "1",
                                      "2",   "7",  "12",   "sku-3", "SKU-3", "oil", "ghee 4"};
        for (int i = 0; i < 40; ++i) q.push_back(std::to_string(i));
        return q;
    }

  private:
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    Json key(const char* prefix, int n) {
        const int k = pick(n);
        // Numbers sort before texts and "v10" before "v9": the order results come in.
        return pick(4) == 0 ? Json(k) : Json(prefix + std::to_string(k));
    }
    std::string word() {
        static const char* const kWords[] = {"milk", "Milk", "MILK", "tea",   "دودھ", "چائے", "Oil",
                                             "ab",   "AB",   "ÇAY",  "ΣΟΦΙΑ", "x y",  "ghee", ""};
        return kWords[pick(14)];
    }

    Json randomProduct() {
        Json p = {{"id", key("p", m_productKeys)}};
        if (pick(6)) p["name"] = word() + " " + word() + " " + std::to_string(pick(50));
        if (pick(3) == 0) p["name_ur"] = word() + " " + std::to_string(pick(50));
        if (pick(6) == 0) p["is_active"] = pick(2) ? Json(false) : Json(nullptr);
        if (pick(3)) p["tax_rate_id"] = pick(5) ? key("t", 6) : Json(nullptr);
        return p;
    }
    Json randomVariant() {
        Json v = {{"id", key("v", m_variantKeys)}};
        v["product_id"] = pick(12) ? key("p", m_productKeys) : Json("nowhere");
        if (pick(4)) v["name"] = word();
        if (pick(3)) v["barcode"] = pick(8) ? Json(std::to_string(pick(40))) : Json(pick(40));
        if (pick(4) == 0) v["sku"] = pick(2) ? "SKU-" + std::to_string(pick(5)) : word();
        if (pick(6) == 0) v["is_active"] = false;
        v["sale_price"] = pick(3) ? Json(pick(1000) / 4.0) : Json(std::to_string(pick(99)) + ".5");
        return v;
    }
    // A product keeps everything but its name: its variants are found by the new one only.
    void rename(std::vector<CatalogRecord>& records) {
        if (m_products.empty()) return;
        auto it = m_products.begin();
        std::advance(it, pick(static_cast<int>(m_products.size())));
        Json p = it->second;
        p["name"] = word() + " " + std::to_string(pick(50));
        put(records, "product", m_products, p);
    }

    void put(std::vector<CatalogRecord>& records, const char* table,
             std::map<std::string, Json>& rows, const Json& r) {
        rows[r["id"].dump()] = r;
        records.push_back(*CatalogRecord::read(table, r["id"], r));
    }
    void remove(std::vector<CatalogRecord>& records, const char* table,
                std::map<std::string, Json>& rows, const Json& key) {
        rows.erase(key.dump());
        records.push_back(*CatalogRecord::read(table, key, std::nullopt));
    }
    static std::vector<Json> values(const std::map<std::string, Json>& rows) {
        std::vector<Json> out;
        for (const auto& [k, r] : rows) out.push_back(r);
        return out;
    }

    std::mt19937 m_rng;
    int m_productKeys, m_variantKeys;
    std::map<std::string, Json> m_products, m_variants, m_rates;
};

void expectSameAnswers(const Catalog& patched, const Catalog& fresh,
                       const std::vector<std::string>& queries, int page) {
    ASSERT_EQ(patched.variantCount(), fresh.variantCount()) << "page " << page;
    for (const auto& q : queries) {
        const auto a = patched.search(q);
        const auto b = fresh.search(q);
        ASSERT_EQ(a.size(), b.size()) << q << " page " << page;
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(asTuple(a[i]), asTuple(b[i])) << q << " #" << i << " page " << page;
    }
}

class CatalogPatchTest : public testing::StoreTest {};

// Many small pages over few keys: every record is written, removed and written again many
// times, and the dropped texts are squeezed out again and again.
TEST_F(CatalogPatchTest, ManySmallPagesAnswerAsAFreshBuild) {
    RandomTables tables(20261230, 60, 200);
    Catalog patched;
    const auto queries = tables.queries();
    for (int page = 0; page < 400; ++page) {
        patched.apply(tables.page(1 + page % 37));
        expectSameAnswers(patched, *tables.fresh(), queries, page);
    }
}

// A large catalogue, where a common text has thousands of hits (the search then walks the
// variants in id order), changed by large pages; at the end it answers as the store does.
TEST_F(CatalogPatchTest, LargePagesOnALargeCatalogueAnswerAsAFreshBuild) {
    RandomTables tables(7, 6000, 16000);
    Catalog patched;
    patched.apply(tables.page(40000));
    const auto queries = tables.queries();
    expectSameAnswers(patched, *tables.fresh(), queries, 0);
    for (int page = 1; page <= 12; ++page) {
        patched.apply(tables.page(500));
        expectSameAnswers(patched, *tables.fresh(), queries, page);
    }
    tables.writeTo(*store);
    for (const auto& q : queries) {
        const auto a = patched.search(q);
        const auto b = searchStore(*store, q);
        ASSERT_EQ(a.size(), b.size()) << q;
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(asTuple(a[i]), asTuple(b[i])) << q;
    }
}

TEST_F(CatalogPatchTest, TheLaterRecordOfAKeyInOnePageHolds) {
    const Json product = {{"id", "p1"}, {"name", "Tea"}};
    const Json first = {{"id", "v1"}, {"product_id", "p1"}, {"name", "Green"}};
    const Json second = {{"id", "v1"}, {"product_id", "p1"}, {"name", "Black"}};
    Catalog c;
    c.apply({*CatalogRecord::read("product", "p1", product),
             *CatalogRecord::read("product_variant", "v1", first),
             *CatalogRecord::read("product_variant", "v1", second)});
    EXPECT_TRUE(c.search("green").empty());
    ASSERT_EQ(c.search("black").size(), 1u);
    c.apply({*CatalogRecord::read("product_variant", "v1", first),
             *CatalogRecord::read("product_variant", "v1", std::nullopt)});
    EXPECT_TRUE(c.search("tea").empty());
    EXPECT_EQ(c.variantCount(), 0u);
}

// The catalogue's owner changes it in place; a reader still holding it keeps what it had.
TEST_F(CatalogPatchTest, AHeldCatalogueIsCopiedBeforeItChanges) {
    CatalogSnapshot snapshot;
    CatalogChanges whole;
    whole.mark = Json(1u);
    whole.whole = Catalog::build({{{"id", "v1"}, {"product_id", "p1"}}},
                                 {{{"id", "p1"}, {"name", "Tea"}}}, {});
    ASSERT_TRUE(applyCatalogChanges(snapshot, std::move(whole)));
    const std::shared_ptr<const Catalog> held = snapshot.catalog;

    CatalogChanges stale;
    stale.since = Json(0u);
    stale.mark = Json(2u);
    EXPECT_FALSE(applyCatalogChanges(snapshot, std::move(stale)));  // not from its mark
    EXPECT_EQ(snapshot.mark, Json(1u));

    CatalogChanges page;
    page.since = Json(1u);
    page.mark = Json(2u);
    page.records.push_back(*CatalogRecord::read("product", "p1", std::nullopt));
    ASSERT_TRUE(applyCatalogChanges(snapshot, std::move(page)));
    EXPECT_EQ(snapshot.mark, Json(2u));
    EXPECT_TRUE(snapshot.catalog->search("tea").empty());
    EXPECT_EQ(held->search("tea").size(), 1u);
}

}  // namespace
}  // namespace quendrix
