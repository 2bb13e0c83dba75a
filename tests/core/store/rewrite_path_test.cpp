// Puts inside a transaction take a faster path (only changed index entries are rewritten);
// puts outside one take the plain upsert. Both must leave exactly the same store behind.
#include <gtest/gtest.h>

#include <random>

#include "core/store/integrity.h"
#include "store_fixture.h"

namespace quendrix::testing {
namespace {

// Index values of every kind the store meets: texts on both sides of the UTF-16 surrogate
// range, numbers, and values that stay out of the index.
Json indexValue(std::mt19937& random) {
    // U+E000 and U+1F600 sort differently by encoding: in UTF-16 the emoji starts with D83D and
    // comes first, in UTF-8 it starts with F0 and comes after EE. The text "12" and the number 12
    // must stay apart, and the largest unsigned value does not fit a signed 64-bit integer.
    static const std::vector<Json> values = {Json("a"),
                                             Json("A"),
                                             Json("\xee\x80\x80"),      // U+E000
                                             Json("\xf0\x9f\x98\x80"),  // U+1F600
                                             Json("12"),
                                             Json(12),
                                             Json(12.5),
                                             Json(-0.0),
                                             Json(1.0),
                                             Json(18446744073709551615ull),
                                             Json(),
                                             Json(true),
                                             Json::object({{"x", 1}}),
                                             Json::array({1})};
    return values[random() % values.size()];
}

Json variant(std::mt19937& random, int id) {
    Json record = {{"id", "v" + std::to_string(id)}, {"name", "Item " + std::to_string(id)}};
    for (const char* field : {"product_id", "barcode", "sku"}) {
        // An absent field makes a later put of the same id take its old index entry away.
        if (random() % 5 != 0) record[field] = indexValue(random);  // sometimes absent
    }
    return record;
}

// Gathers what the store answers through its public reads, in both directions and for texts and
// numbers, so two stores can be compared whatever path wrote them.
std::vector<Json> everyListing(LocalStore& store) {
    std::vector<Json> out;
    out.push_back(store.all("product_variant"));
    for (const char* field : {"product_id", "barcode", "sku"}) {
        for (Order order : {Order::Ascending, Order::Descending}) {
            out.push_back(store.listByIndex("product_variant", field, order));
        }
        for (const char* text : {"a", "A", "12"}) {
            out.push_back(store.getAllByIndex("product_variant", field, Json(text)));
        }
        out.push_back(store.getAllByIndex("product_variant", field, Json(12)));
        out.push_back(Json(store.countByIndex("product_variant", field, Json(12.5))));
    }
    return out;
}

TEST(StoreRewritePath, TransactionalPutsLeaveTheSameStoreAsSinglePuts) {
    TempDir dir;
    auto inTransactions = openLocalStore((dir.path() / "a.db").string());
    auto oneByOne = openLocalStore((dir.path() / "b.db").string());
    // A fixed seed gives the same records on each run, so a failing batch can be repeated.
    std::mt19937 random(20261230);
    for (int batch = 0; batch < 200; ++batch) {
        std::vector<Json> records;
        // Only 40 ids serve 1600 puts, so most puts replace a record, and one batch may write the
        // same id twice within its transaction.
        for (int i = 0; i < 8; ++i) records.push_back(variant(random, random() % 40));
        inTransactions->transaction({"product_variant"}, [&] {
            for (const Json& record : records) inTransactions->put("product_variant", record);
        });
        for (const Json& record : records) oneByOne->put("product_variant", record);
        // Listing everything is slow, so it is done after each twentieth batch; batch 199 is among
        // them, so the final state is compared.
        if (batch % 20 == 19) {
            ASSERT_EQ(everyListing(*inTransactions), everyListing(*oneByOne)) << "batch " << batch;
        }
    }
    EXPECT_TRUE(storeIntegrityProblems(*inTransactions).empty());
}

TEST(StoreRewritePath, AValueMovingOutOfTheIndexAndBackIsFollowed) {
    TempDir dir;
    auto store = openLocalStore((dir.path() / "a.db").string());
    // Each step replaces the same record: indexed as text, absent, indexed as a number, a flag
    // that stays out, then the first text again.
    const std::vector<Json> barcodes = {Json("111"), Json(), Json(111), Json(true), Json("111")};
    for (const Json& barcode : barcodes) {
        store->transaction({"product_variant"}, [&] {
            Json record = {{"id", "v1"}};
            if (!barcode.is_null()) record["barcode"] = barcode;
            store->put("product_variant", record);
        });
        // Text 111 and number 111 are different index values: at the third step the text count
        // must be 0 and the number count 1.
        const bool indexedAsText = barcode.is_string();
        EXPECT_EQ(store->countByIndex("product_variant", "barcode", Json("111")),
                  indexedAsText ? 1u : 0u)
            << barcode.dump();
        EXPECT_EQ(store->countByIndex("product_variant", "barcode", Json(111)),
                  barcode.is_number() ? 1u : 0u)
            << barcode.dump();
    }
}

}  // namespace
}  // namespace quendrix::testing
