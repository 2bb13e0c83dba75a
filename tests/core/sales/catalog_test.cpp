#include "core/sales/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "catalog_fixture.h"
#include "core/sales/record_sale.h"
#include "core/sync/sync_engine.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> ids(const std::vector<SearchResult>& results) {
    std::vector<std::string> out;
    for (const auto& r : results) out.push_back(r.variantId);
    return out;
}

auto asTuple(const SearchResult& r) {
    return std::tie(r.variantId, r.productId, r.productName, r.productNameUr, r.variantName,
                    r.barcode, r.unitPrice, r.taxRate);
}

class CatalogTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        testing::putCatalog(*store);
        catalog = Catalog::load(*store);
    }
    std::unique_ptr<Catalog> catalog;
};

TEST_F(CatalogTest, FindsByTheRulesOfTheTill) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"111", {"v01"}},
        {" 111\n", {"v01"}},      // the text is trimmed
        {"555", {"v05", "v06"}},  // an inactive variant is found by its barcode
        {"green", {}},            // ... but not by its name
        {"black", {"v06"}},
        {"mil", {"v01", "v02", "v03", "v04"}},  // three products' names, in variant id order
        {"MIL", {"v01", "v02", "v03", "v04"}},
        {"دودھ", {"v01", "v02"}},  // the Urdu name
        {"litre", {"v01"}},        // the variant's name
        {"ABC", {"v07"}},          // the code, exactly
        {"abc", {}},
        {"AB", {}},
        {"888", {}},  // a product that is not active never shows
        {"soap", {}},
        {"999", {}},  // the barcode belongs to a variant without product: no name search
        {"sunflower", {"v10"}},
        {"11", {}},  // barcodes match whole only
    };
    for (const Case& c : cases) {
        EXPECT_THAT(ids(catalog->search(c.text)), ElementsAreArray(c.expected)) << c.text;
        EXPECT_THAT(ids(searchStore(*store, c.text)), ElementsAreArray(c.expected)) << c.text;
    }
}

TEST_F(CatalogTest, ResultsCarryPriceAndTaxRateAsNumbers) {
    const auto milk = catalog->search("111").at(0);
    EXPECT_EQ(milk.productId, "p-milk");
    EXPECT_EQ(milk.productName, "Milk");
    EXPECT_EQ(milk.productNameUr, "دودھ");
    EXPECT_EQ(milk.variantName, "1 litre");
    EXPECT_EQ(milk.barcode, "111");
    EXPECT_EQ(milk.unitPrice, 120);
    EXPECT_EQ(milk.taxRate, 17);
    EXPECT_EQ(catalog->search("555").at(1).taxRate, 0);     // its tax rate record is gone
    EXPECT_EQ(catalog->search("1010").at(0).unitPrice, 0);  // a price that is no number
    EXPECT_EQ(catalog->search("444").at(0).variantName, "");
}

TEST_F(CatalogTest, NeverMoreThanThirtyResults) {
    for (int i = 0; i < 45; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "w%02d", i);
        store->put("product_variant",
                   {{"id", id}, {"product_id", "p-oil"}, {"name", "Bulk"}, {"barcode", "BULK"}});
    }
    const auto fresh = Catalog::load(*store);
    for (const char* text : {"bulk", "BULK", "oil"}) {
        const auto results = fresh->search(text);
        ASSERT_EQ(results.size(), 30u) << text;
        EXPECT_EQ(ids(results), ids(searchStore(*store, text))) << text;
    }
    EXPECT_EQ(fresh->search("BULK").front().variantId, "w00");
}

TEST_F(CatalogTest, CaseFoldingCoversMoreThanAscii) {
    store->put("product", {{"id", "p-x"}, {"name", "ÇAY ΣΟΦΙΑ"}});
    store->put("product_variant", {{"id", "x1"}, {"product_id", "p-x"}, {"name", "Straße"}});
    const auto fresh = Catalog::load(*store);
    for (const char* text : {"çay", "ÇAY", "σοφια", "STRASSE", "straße", "STRAßE"}) {
        EXPECT_EQ(ids(fresh->search(text)), ids(searchStore(*store, text))) << text;
    }
    EXPECT_EQ(ids(fresh->search("çay")), std::vector<std::string>{"x1"});
    EXPECT_EQ(ids(fresh->search("STRAßE")), std::vector<std::string>{"x1"});
}

// The in-memory search must give exactly what the full read of the store gives, on a
// catalogue full of the awkward cases: shared barcodes, missing and inactive products,
// texts and numbers, names that repeat across products and variants.
TEST_F(CatalogTest, AgreesWithTheFullStoreSearchOnARandomCatalogue) {
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> words = {"milk", "Milk", "MILK", "tea", "دودھ", "چائے",
                                            "Oil",  "ab",   "AB",   "Ab",  "",     "x y"};
    const std::vector<Json> flags = {Json(), Json(true), Json(false), Json(nullptr), Json(0)};
    std::vector<std::string> productIds;
    for (int i = 0; i < 120; ++i) {
        Json p = {{"id", "p" + std::to_string(i)}};
        if (pick(5)) p["name"] = words[pick(words.size())] + " " + words[pick(words.size())];
        if (pick(3) == 0) p["name_ur"] = words[pick(words.size())];
        if (const int f = pick(flags.size())) p["is_active"] = flags[f];  // 0: no flag at all
        if (pick(2))
            p["tax_rate_id"] = pick(2) ? Json("t" + std::to_string(pick(4))) : Json(nullptr);
        store->put("product", p);
        productIds.push_back(p["id"]);
    }
    store->put("tax_rate", {{"id", "t1"}, {"rate", 5}});
    store->put("tax_rate", {{"id", "t2"}, {"rate", "16"}});
    for (int i = 0; i < 600; ++i) {
        Json v = {{"id", "v" + std::to_string(1000 + i)}};
        v["product_id"] = pick(10) ? productIds[pick(productIds.size())] : "nowhere";
        if (pick(4)) v["name"] = words[pick(words.size())];
        if (pick(3)) v["barcode"] = pick(6) ? Json(std::to_string(pick(60))) : Json(pick(60));
        if (pick(4) == 0) v["sku"] = words[pick(words.size())];
        if (pick(5) == 0) v["is_active"] = false;
        v["sale_price"] =
            pick(2) ? Json(pick(1000) / 4.0) : Json(std::to_string(pick(100)) + ".50");
        store->put("product_variant", v);
    }
    const auto fresh = Catalog::load(*store);
    std::vector<std::string> queries = {"m",  "M",  "il", "IL", "milk", "ea", "دو", "ودھ", "چ",
                                        "ab", "AB", "Ab", "b",  "x y",  "x",  " y", "Oil", "oil"};
    for (int i = 0; i < 60; ++i) queries.push_back(std::to_string(i));
    for (const auto& q : queries) {
        const auto fast = fresh->search(q);
        const auto slow = searchStore(*store, q);
        ASSERT_EQ(fast.size(), slow.size()) << q;
        for (std::size_t i = 0; i < fast.size(); ++i)
            EXPECT_EQ(asTuple(fast[i]), asTuple(slow[i])) << q << " #" << i;
    }
}

TEST_F(CatalogTest, CacheRebuildsOnlyAfterAPulledPageOrInvalidate) {
    CatalogCache cache;
    EXPECT_EQ(ids(cache.get(*store).search("tea")), (std::vector<std::string>{"v06"}));
    cache.get(*store);
    EXPECT_EQ(cache.builds(), 1u);

    // The till's own writes do not touch the catalogue.
    recordSale(*store, {{"v01", "Milk – 1 litre", 1, 120, 0, 17}}, {{"pm", 120}});
    cache.get(*store);
    EXPECT_EQ(cache.builds(), 1u);

    // A sync job on its own connection applies a page and moves the cursor.
    {
        auto sync = openAnother();
        applyChanges(*sync,
                     Json::array({{{"entity", "product_variant"},
                                   {"id", "v11"},
                                   {"version", 3},
                                   {"deleted", false},
                                   {"data", {{"product_id", "p-tea"}, {"name", "Kashmiri"}}}}}));
        putSetting(*sync, "cursor", "c-1");
    }
    EXPECT_EQ(ids(cache.get(*store).search("kashmiri")), (std::vector<std::string>{"v11"}));
    EXPECT_EQ(cache.builds(), 2u);
    cache.get(*store);
    EXPECT_EQ(cache.builds(), 2u);

    cache.invalidate();
    cache.get(*store);
    EXPECT_EQ(cache.builds(), 3u);
}

}  // namespace
}  // namespace quendrix
