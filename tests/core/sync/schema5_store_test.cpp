// A store written by the till of schema 5 (tests/data/store/schema5.db, 4 KiB pages: five sales
// of the device "D05", a return among them, and one pulled then voided; their outbox entries
// with the first refused, the second pushed and gone and three pending; counters INV 4, RET 1,
// PAY 6; the counts kept by triggers in meta), opened by this build: every record reads as
// stored, the pending entries go out byte for byte as that till would have sent them, export,
// backup and putting back hold what it held, and the numbers go on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/platform/json_reader.h"
#include "core/platform/json_text.h"
#include "core/sales/record_sale.h"
#include "core/store/backup.h"
#include "core/store/integrity.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/store/store_schema.h"
#include "core/store/utf16_collation.h"
#include "core/sync/store_export.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/fake_transport.h"
#include "tests/core/store/store_fixture.h"
#include "tests/core/sync/old_store_rows.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::FakeTransport;
using testing::readRows;
using testing::scalar;
using testing::StoredRows;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Schema5StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setClockForTesting([] { return std::int64_t{1767300000000}; });
        fs::copy_file(fixture(), path());
        before = readRows(path(), 5);
        ASSERT_EQ(before.sales.size(), 6u);
        ASSERT_EQ(before.outboxWritten.size(), 4u);
        ASSERT_EQ(before.pendingPayloads.size(), 3u);
    }
    void TearDown() override { setClockForTesting({}); }

    static fs::path fixture() { return fs::path(QUENDRIX_TEST_DATA) / "store/schema5.db"; }
    std::string path() const { return (dir.path() / "business-pos.db").string(); }

    testing::TempDir dir;
    StoredRows before;
};

// What a schema 5 store holds, read through this build.
void expectAsStored(LocalStore& store, const StoredRows& before) {
    EXPECT_EQ(store.all("sale"), before.sales);
    EXPECT_EQ(store.all("outbox"), before.outboxByKey);
    std::vector<Json> written = store.firstWrittenByIndex("outbox", "status", "pending");
    const std::vector<Json> refused = store.firstWrittenByIndex("outbox", "status", "rejected");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front()["error"], "stock");
    written.insert(written.begin(), refused.front());
    EXPECT_EQ(written, before.outboxWritten) << "the refused entry was written first";
    EXPECT_EQ(pendingCount(store), 3u);
    EXPECT_EQ(store.countByIndex("outbox", "status", "rejected"), 1u);
    EXPECT_EQ(getSetting(store, "counter:INV"), Json(4));
    EXPECT_EQ(getSetting(store, "counter:RET"), Json(1));
    EXPECT_EQ(getSetting(store, "counter:PAY"), Json(6));
}

TEST_F(Schema5StoreTest, EveryRecordAndBriefReadsAsStoredWithTheCountsKeptAndThePagesAsTheyWere) {
    auto store = openLocalStore(path());
    EXPECT_EQ(scalar(*store, "PRAGMA user_version"), std::to_string(store::kSchemaVersion));
    EXPECT_EQ(scalar(*store, "PRAGMA page_size"), "4096") << "an existing file keeps its pages";
    EXPECT_EQ(scalar(*store, "SELECT sql FROM sqlite_schema WHERE name = 'outbox'"),
              store::findTable("outbox")->schemaSql);
    EXPECT_EQ(scalar(*store, "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"), "0");
    expectAsStored(*store, before);
    EXPECT_EQ(store->get("sale", "pulled-1")->at("status"), "void");
    const auto briefs = store->listBriefByIndex("sale", "sold_at", Order::Descending);
    ASSERT_EQ(briefs.size(), 6u);
    EXPECT_EQ(briefs.back()["id"], "pulled-1");
    EXPECT_EQ(briefs.back()["voided_at"], "2025-12-28T10:00:00.000Z");
    EXPECT_EQ(briefs.front()["number"], "INV-D05-000004");
    EXPECT_EQ(briefs[2]["kind"], "return");
    for (const Json& brief : briefs) {
        const Json sale = *store->get("sale", brief["id"]);
        for (const auto& [field, value] : brief.items()) EXPECT_EQ(sale[field], value) << field;
    }
    EXPECT_EQ(getSetting(*store, "cursor"), Json(9));
    EXPECT_EQ(damagedSettings(*store), std::vector<std::string>{});
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});

    // Opened again it is found in order: nothing is written.
    const std::string version = scalar(*store, "PRAGMA data_version");
    auto other = openLocalStore(path());
    EXPECT_EQ(scalar(*store, "PRAGMA data_version"), version);
    expectAsStored(*other, before);
}

// The upgrade is one transaction: one that fails half way (here a table in the way of the
// outbox's copy) leaves the file byte for byte as the old till wrote it.
TEST_F(Schema5StoreTest, AnUpgradeThatFailsLeavesTheStoreByteForByteAsItWas) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE outbox_before (x)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string bytes = fileBytes(path());
    EXPECT_THROW(openLocalStore(path()), StoreError);
    EXPECT_EQ(fileBytes(path()), bytes);
    EXPECT_EQ(readRows(path(), 5).outboxWritten, before.outboxWritten);
}

TEST_F(Schema5StoreTest, ThePendingEntriesGoOutAsTheOldTillWouldSendThemAndSettle) {
    const Json expected = testing::pendingPayloads(before);
    const std::string expectedBody = toJsonText(Json{{"mutations", expected}});
    std::vector<std::string> bodies;
    auto transport = std::make_shared<FakeTransport>([&](const HttpRequest& request) {
        bodies.push_back(*request.body);
        const Json mutations = Json::parse(*request.body)["mutations"];
        Json results = Json::array();
        for (const Json& m : mutations) {
            results.push_back({{"mutation_id", m["mutation_id"]}, {"status", "applied"}});
        }
        results[1] = {{"mutation_id", mutations[1]["mutation_id"]},
                      {"status", "rejected"},
                      {"error", "price"}};
        return FakeTransport::answer(200, Json{{"results", results}}.dump());
    });
    ApiClientConfig config;
    config.baseUrl = "https://shop.test";
    config.transport = transport;
    auto store = openLocalStore(path());
    const PushResult result = pushOutbox(*store, *makeApiClient(config));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies.front(), expectedBody);
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.rejected, 1);
    EXPECT_EQ(pendingCount(*store), 0u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "rejected"), 2u);
    EXPECT_EQ(store->count("outbox"), 2u);
    // The counts, carried by the entry that went, are where another connection reads them.
    auto other = openLocalStore(path());
    EXPECT_EQ(pendingCount(*other), 0u);
    EXPECT_EQ(other->countByIndex("outbox", "status", "rejected"), 2u);
    EXPECT_EQ(getSetting(*other, "counter:INV"), Json(4));
}

TEST_F(Schema5StoreTest, TheExportTheDailyCopyAndPuttingBackHoldWhatTheOldStoreHeld) {
    auto store = openLocalStore(path());
    const StoreExport exported = exportUnsent(*store);
    EXPECT_EQ(exported.problems, std::vector<std::string>{});
    EXPECT_EQ(exported.document["counters"].dump(), R"({"INV":4,"PAY":6,"RET":1})");
    EXPECT_EQ(exported.document["device_prefix"], "D05");
    EXPECT_EQ(exported.document["outbox"], Json(before.outboxWritten));
    EXPECT_EQ(exported.document["sales"], Json(before.salesByRow));

    ASSERT_TRUE(backupStoreForDay(path(), "2026-01-02"));
    const auto copies = listBackups(path());
    ASSERT_EQ(copies.size(), 1u);
    {
        auto copy = LocalStore::open(copies.front().file.string());
        expectAsStored(*copy, before);
    }
    store.reset();

    // The schema 5 copy (4 KiB pages) put back over a store made by this build (8 KiB), and
    // this build's copy put back over it again: each reads whole and numbers on.
    const std::string fresh = (dir.path() / "fresh" / "business-pos.db").string();
    {
        auto made = openLocalStore(fresh);
        EXPECT_EQ(scalar(*made, "PRAGMA page_size"), "8192");
        recordSale(*made, {{"v-1", "Tea", 1, 50, 0, 0}}, {{"pm-cash", 50}}, std::nullopt);
    }
    const fs::path old = dir.path() / "old.db";
    fs::copy_file(fixture(), old);
    restoreBackup(fresh, old);
    {
        auto restored = openLocalStore(fresh);
        EXPECT_EQ(scalar(*restored, "PRAGMA page_size"), "4096");
        EXPECT_EQ(scalar(*restored, "PRAGMA journal_mode"), "wal");
        expectAsStored(*restored, before);
    }
    const fs::path ours = dir.path() / "ours.db";
    {
        auto made = openLocalStore((dir.path() / "made" / "business-pos.db").string());
        putSetting(*made, "device", Json{{"doc_prefix", "D06"}});
        recordSale(*made, {{"v-1", "Tea", 1, 50, 0, 0}}, {{"pm-cash", 50}}, std::nullopt);
    }
    ASSERT_TRUE(
        backupStoreForDay((dir.path() / "made" / "business-pos.db").string(), "2026-01-03"));
    const auto made = listBackups((dir.path() / "made" / "business-pos.db").string());
    ASSERT_EQ(made.size(), 1u);
    restoreBackup(fresh, made.front().file);
    auto back = openLocalStore(fresh);
    EXPECT_EQ(scalar(*back, "PRAGMA page_size"), "8192");
    EXPECT_EQ(pendingCount(*back), 1u);
    EXPECT_EQ(
        recordSale(*back, {{"v-1", "Tea", 1, 50, 0, 0}}, {{"pm-cash", 50}}, std::nullopt)["number"],
        "INV-D06-000002");
}

TEST_F(Schema5StoreTest, TheNextNumbersFollowTheCountersAndNewEntriesQueueAfterTheOldOnes) {
    auto store = openLocalStore(path());
    const auto [sale, back] = testing::recordSaleAndReturn(*store);
    EXPECT_EQ(sale["number"], "INV-D05-000005");
    EXPECT_EQ(sale["payments"][0]["number"], "PAY-D05-000007");
    EXPECT_EQ(back["number"], "RET-D05-000002");
    EXPECT_EQ(pendingCount(*store), 5u);
    const auto pending = store->firstWrittenByIndex("outbox", "status", "pending");
    ASSERT_EQ(pending.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pending[i], before.outboxWritten[i + 1]);
    EXPECT_EQ(pending[3]["payload"]["record_id"], sale["id"]);
    EXPECT_EQ(pending[4]["payload"]["record_id"], back["id"]);
    EXPECT_EQ(*store->get("sale", sale["id"]), sale);
    // Another connection reads the same counts from the file.
    auto other = openLocalStore(path());
    EXPECT_EQ(getSetting(*other, "counter:PAY"), Json(8));
    EXPECT_EQ(getSetting(*other, "counter:RET"), Json(2));
    EXPECT_EQ(pendingCount(*other), 5u);
}

}  // namespace
}  // namespace quendrix
