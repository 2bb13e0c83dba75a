#include "core/sales/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "catalog_fixture.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store_internal.h"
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

// A catalogue updated page by page from the records changed since its mark answers every
// search as one made from the whole tables: products, variants and tax rates new, changed,
// deactivated and deleted, variants before their products, number and text keys mixed.
TEST_F(CatalogTest, UpdatedByPageAnswersAsAWholeRebuild) {
    std::mt19937 rng(20261230);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> words = {"milk", "Milk", "tea", "دودھ", "چائے", "ab", "AB", ""};
    const auto keyOf = [&](const char* prefix, int n) {
        // Numbers sort before texts and "v10" before "v9": the order results come in.
        return pick(3) == 0 ? Json(n) : Json(prefix + std::to_string(n));
    };
    const std::vector<std::string> queries = {"m", "milk", "ea", "دو", "چ",  "ab", "AB",
                                              "b", "1",    "2",  "3",  "17", "40", "ta"};
    CatalogSnapshot snapshot = loadCatalogSnapshot(*store);
    auto sync = openAnother();
    for (int page = 0; page < 40; ++page) {
        sync->transaction({"product", "product_variant", "tax_rate"}, [&] {
            for (int i = 0; i < 25; ++i) {
                const int what = pick(10);
                if (what < 3) {
                    Json p = {{"id", keyOf("p", pick(30))}};
                    if (pick(5)) p["name"] = words[pick(words.size())];
                    if (pick(3) == 0) p["name_ur"] = words[pick(words.size())];
                    if (pick(4) == 0) p["is_active"] = false;
                    if (pick(2)) p["tax_rate_id"] = "t" + std::to_string(pick(3));
                    sync->put("product", p);
                } else if (what < 7) {
                    Json v = {{"id", keyOf("v", pick(80))}};
                    v["product_id"] = keyOf("p", pick(30));
                    if (pick(4)) v["name"] = words[pick(words.size())];
                    if (pick(3)) v["barcode"] = std::to_string(pick(40));
                    if (pick(4) == 0) v["sku"] = words[pick(words.size())];
                    if (pick(5) == 0) v["is_active"] = false;
                    v["sale_price"] = pick(1000) / 4.0;
                    sync->put("product_variant", v);
                } else if (what == 7) {
                    sync->put("tax_rate",
                              {{"id", "t" + std::to_string(pick(3))}, {"rate", pick(20)}});
                } else if (what == 8) {
                    sync->remove("product", keyOf("p", pick(30)));
                } else {
                    sync->remove("product_variant", keyOf("v", pick(80)));
                }
            }
        });
        if (page % 10 == 9) sync->remove("tax_rate", Json("t1"));
        snapshot = updateCatalogSnapshot(*store, std::move(snapshot));
        ASSERT_EQ(snapshot.mark, catalogMark(*store));
        const auto whole = Catalog::load(*store);
        ASSERT_EQ(snapshot.catalog->variantCount(), whole->variantCount()) << "page " << page;
        for (const auto& q : queries) {
            const auto updated = snapshot.catalog->search(q);
            const auto rebuilt = whole->search(q);
            ASSERT_EQ(updated.size(), rebuilt.size()) << q << " page " << page;
            for (std::size_t i = 0; i < updated.size(); ++i)
                EXPECT_EQ(asTuple(updated[i]), asTuple(rebuilt[i])) << q << " #" << i;
            EXPECT_EQ(ids(rebuilt), ids(searchStore(*store, q))) << q << " page " << page;
        }
    }
}

// A pulled page that deletes records reaches the catalogue too, and a change log made
// again with lower numbers (a store repaired) makes the catalogue read the whole tables.
TEST_F(CatalogTest, PulledDeletionsAndAMadeAgainLogReachTheCatalogue) {
    CatalogSnapshot snapshot = loadCatalogSnapshot(*store);
    ASSERT_EQ(ids(snapshot.catalog->search("tea")), (std::vector<std::string>{"v06"}));
    applyChanges(
        *store,
        Json::array(
            {{{"entity", "product_variant"}, {"id", "v06"}, {"version", 9}, {"deleted", true}}}));
    snapshot = updateCatalogSnapshot(*store, std::move(snapshot));
    EXPECT_THAT(ids(snapshot.catalog->search("tea")), ::testing::IsEmpty());

    store->put("product_variant", {{"id", "v99"}, {"product_id", "p-tea"}, {"name", "Green"}});
    Json mark = snapshot.mark;
    snapshot.mark = Json(mark.get<std::uint64_t>() + 1000);  // ahead of the log
    snapshot = updateCatalogSnapshot(*store, std::move(snapshot));
    EXPECT_EQ(ids(snapshot.catalog->search("green")), ids(searchStore(*store, "green")));
}

// A change log whose keys no longer read is no reason to stop: the catalogue reads the
// whole tables instead, and finds what was written after its mark.
TEST_F(CatalogTest, ADamagedChangeLogMakesTheCatalogueReadTheWholeTables) {
    CatalogSnapshot snapshot = loadCatalogSnapshot(*store);
    store->put("product_variant", {{"id", "v99"}, {"product_id", "p-tea"}, {"name", "Green"}});
    sqlite3* db = LocalStoreAccess::handle(*store);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE \"changed\" SET keys = '[not json'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_THROW(store->changedSince(snapshot.mark.get<std::uint64_t>()), DamagedRecordError);
    snapshot = updateCatalogSnapshot(*store, std::move(snapshot));
    EXPECT_EQ(ids(snapshot.catalog->search("green")), ids(searchStore(*store, "green")));
    EXPECT_THAT(ids(snapshot.catalog->search("green")), ::testing::Not(::testing::IsEmpty()));
}

TEST_F(CatalogTest, CacheRebuildsOnlyAfterACatalogueChangeOrInvalidate) {
    CatalogCache cache;
    EXPECT_EQ(ids(cache.get(*store).search("tea")), (std::vector<std::string>{"v06"}));
    cache.get(*store);
    EXPECT_EQ(cache.builds(), 1u);

    // A sale does not touch the catalogue.
    recordSale(*store, {{"v01", "Milk – 1 litre", 1, 120, 0, 17}}, {{"pm", 120}});
    cache.get(*store);
    EXPECT_EQ(cache.builds(), 1u);

    // A sync job on its own connection applies a page.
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
