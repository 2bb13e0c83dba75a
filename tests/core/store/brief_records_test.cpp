// Lists that read a record's brief from the columns kept beside it, and counts kept by the
// store's tally, agree with the records themselves whichever way they were written.
#include <gtest/gtest.h>

#include "core/store/local_store.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

using testing::StoreTest;

// The fields of a sale's brief, taken from the whole record.
Json briefOf(const Json& sale) {
    Json brief = Json::object();
    for (const char* f : {"id", "number", "sold_at", "kind", "customer_id", "grand_total",
                          "due_total", "status", "voided_at"}) {
        auto it = sale.find(f);
        if (it == sale.end()) continue;
        const bool indexed = std::string_view(f) == "number" || std::string_view(f) == "sold_at";
        if (indexed && !it->is_string() && !it->is_number()) continue;
        brief[f] = *it;
    }
    return brief;
}

// Values as they come: numbers of every kind, text, null, booleans, objects, missing fields.
const Json kSales = Json::parse(R"([
  {"id":"s1","number":"INV-1","sold_at":"2024-05-01T10:00:00.000Z","kind":"sale",
   "customer_id":null,"grand_total":1250.5,"due_total":0,"items":[{"name":"Rice"}]},
  {"id":"s2","number":"INV-2","sold_at":"2024-05-01T11:00:00.000Z","kind":"return",
   "customer_id":"c-7","grand_total":"99.50","due_total":-3,"status":"void","voided_at":true},
  {"id":"s3","number":7,"sold_at":"2024-05-01 12:00:00","grand_total":18446744073709551615,
   "due_total":2.0,"voided_at":{"by":"x"},"status":""},
  {"id":"s4","sold_at":"2024-05-01T09:00:00.000Z","grand_total":-1e300,"number":null},
  {"id":"s5","number":"INV-5","grand_total":5}
])");

TEST_F(StoreTest, BriefRecordsHoldTheKeptFieldsAsTheRecordHasThem) {
    // Written alone, inside a transaction, and replaced with other values afterwards.
    store->put("sale", kSales[0]);
    store->transaction({"sale"}, [&] {
        for (std::size_t i = 1; i < kSales.size(); ++i) store->put("sale", kSales[i]);
    });
    Json changed = kSales[0];
    changed["grand_total"] = 10;
    changed["status"] = "void";
    changed.erase("customer_id");
    store->transaction({"sale"}, [&] { store->put("sale", changed); });
    store.reset();
    store = openLocalStore(dbPath());

    const auto briefs = store->listBriefByIndex("sale", "sold_at", Order::Descending);
    // Texts in the UTF-16 order: "2024-05-01 12:00" (a space) before "2024-05-01T09:00".
    const std::vector<Json> expected = {briefOf(kSales[1]), briefOf(changed), briefOf(kSales[3]),
                                        briefOf(kSales[2])};
    ASSERT_EQ(briefs.size(), expected.size());
    for (std::size_t i = 0; i < briefs.size(); ++i) {
        EXPECT_EQ(briefs[i].dump(), expected[i].dump()) << i;
    }
    const auto ascending = store->listBriefByIndex("sale", "sold_at", Order::Ascending, 2);
    ASSERT_EQ(ascending.size(), 2u);
    EXPECT_EQ(ascending[0]["id"], "s3");
    EXPECT_EQ(ascending[1]["id"], "s4");
    EXPECT_THROW(store->listBriefByIndex("sale", "kind", Order::Ascending), StoreError);
}

TEST_F(StoreTest, TheKeptCountFollowsEveryWayAnEntryChanges) {
    const auto counts = [&] {
        return std::vector<std::size_t>{store->countByIndex("outbox", "status", "pending"),
                                        store->countByIndex("outbox", "status", "rejected"),
                                        store->countByIndex("outbox", "status", "none")};
    };
    const auto entry = [](const char* id, Json status) {
        Json e = {{"mutation_id", id}, {"payload", Json::object()}};
        if (!status.is_null()) e["status"] = status;
        return e;
    };
    store->put("outbox", entry("m1", "pending"));  // alone: the upsert
    store->put("outbox", entry("m1", "pending"));  // the same again
    store->transaction({"outbox"}, [&] {
        store->put("outbox", entry("m2", "pending"));
        store->put("outbox", entry("m3", "pending"));
        store->put("outbox", entry("m4", nullptr));
    });
    EXPECT_EQ(counts(), (std::vector<std::size_t>{3, 0, 0}));
    store->update("outbox", "m2", {{"status", "rejected"}});
    store->put("outbox", entry("m3", true));  // no longer in the index
    store->put("outbox", entry("m4", "pending"));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{2, 1, 0}));
    store->remove("outbox", "m1");
    // A rolled-back transaction leaves the count as it was.
    EXPECT_THROW(store->transaction({"outbox"},
                                    [&] {
                                        store->remove("outbox", "m4");
                                        store->put("outbox", entry("m5", "pending"));
                                        throw std::runtime_error("undo");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{1, 1, 0}));
    EXPECT_EQ(store->getAllByIndex("outbox", "status", "pending").size(), 1u);
    EXPECT_EQ(store->countByIndex("outbox", "status", 5), 0u);
    EXPECT_EQ(store->countByIndex("outbox", "status", nullptr), 0u);
}

}  // namespace
}  // namespace quendrix
