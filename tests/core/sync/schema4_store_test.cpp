// A store written by the till of schema 4 (tests/data/store/schema4.db: four sales of the device
// "D04" and one pulled, their outbox entries with the first refused, the second pushed and gone
// and two pending; counters INV 3, RET 1, PAY 5; the counts kept in a table of their own), opened
// by this build: every record reads as stored, the pending entries go out byte for byte as that
// till would have sent them, export and backup hold what it held, and the numbers go on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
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

// Each test works on its own copy of the old file in a temporary folder. The rows are read before
// anything opens the store, and the tests compare what this build makes of the file with them.
class Schema4StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed clock keeps whatever depends on the time the same on every run.
        setClockForTesting([] { return std::int64_t{1767300000000}; });
        fs::copy_file(fs::path(QUENDRIX_TEST_DATA) / "store/schema4.db", path());
        // Has to come before the first openLocalStore, which upgrades the file in place; after
        // that there would be no schema 4 rows left to read.
        before = readRows(path(), 4);
        // The sizes are checked here so that a file read as empty cannot pass the comparisons, and
        // so that the tests may index these lists.
        ASSERT_EQ(before.sales.size(), 5u);
        ASSERT_EQ(before.outboxWritten.size(), 3u);
        ASSERT_EQ(before.pendingPayloads.size(), 2u);
    }
    // Takes the fixed clock out again, so that later tests do not run on it.
    void TearDown() override { setClockForTesting({}); }

    std::string path() const { return (dir.path() / "business-pos.db").string(); }

    testing::TempDir dir;
    StoredRows before;
};

TEST_F(Schema4StoreTest, EveryRecordReadsAsStoredWithTheOutboxInItsOrderAndTheCountsKept) {
    auto store = openLocalStore(path());
    EXPECT_EQ(scalar(*store, "PRAGMA user_version"), std::to_string(store::kSchemaVersion));
    // sqlite_schema keeps the text of the CREATE TABLE statement, so this shows that the upgraded
    // outbox has the very definition the current schema gives and not an altered form of the old
    // one.
    EXPECT_EQ(scalar(*store, "SELECT sql FROM sqlite_schema WHERE name = 'outbox'"),
              store::findTable("outbox")->schemaSql);
    // The old table of counts must be dropped, and so must the index SQLite makes by itself for a
    // key declared in a table, which the old outbox had.
    for (const char* gone : {"tally", "sqlite_autoindex_outbox_1"}) {
        EXPECT_EQ(scalar(*store, std::string("SELECT count(*) FROM sqlite_schema WHERE name = '") +
                                     gone + "'"),
                  "0")
            << gone;
    }
    EXPECT_EQ(store->all("sale"), before.sales);
    EXPECT_EQ(store->all("outbox"), before.outboxByKey);
    // The lookup by status gives the two pending entries and the refused one separately. Putting
    // the refused one in front rebuilds the full write order of three, which must match the old
    // file.
    std::vector<Json> written = store->firstWrittenByIndex("outbox", "status", "pending");
    const std::vector<Json> refused = store->firstWrittenByIndex("outbox", "status", "rejected");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front()["error"], "stock");
    written.insert(written.begin(), refused.front());
    EXPECT_EQ(written, before.outboxWritten) << "the refused entry was written first";
    EXPECT_EQ(pendingCount(*store), 2u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "rejected"), 1u);
    EXPECT_EQ(store->get("sale", "pulled-1")->at("number"), "INV-D09-000003");
    const auto briefs = store->listBriefByIndex("sale", "sold_at", Order::Descending);
    // Newest first, so the last brief is the earliest sale, and the void status has to reach the
    // brief as well as the full record.
    ASSERT_EQ(briefs.size(), 5u);
    EXPECT_EQ(briefs.back()["status"], "void");
    EXPECT_EQ(getSetting(*store, "counter:INV"), Json(3));
    EXPECT_EQ(getSetting(*store, "counter:RET"), Json(1));
    EXPECT_EQ(getSetting(*store, "counter:PAY"), Json(5));
    EXPECT_EQ(getSetting(*store, "cursor"), Json(7));
    EXPECT_EQ(damagedSettings(*store), std::vector<std::string>{});
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});

    // Opened again it is found in order: nothing is written.
    const std::string version = scalar(*store, "PRAGMA data_version");
    auto other = openLocalStore(path());
    EXPECT_EQ(scalar(*store, "PRAGMA data_version"), version);
    EXPECT_EQ(other->all("outbox"), before.outboxByKey);
}

// The upgrade is one transaction: one that fails half way (here a table in the way of the
// outbox's copy) leaves the file as the old till wrote it, to be opened again once it can.
TEST_F(Schema4StoreTest, AnUpgradeThatFailsLeavesTheStoreAsItWas) {
    // Lists every object of the schema with its definition and adds the schema version at the end,
    // so one comparison covers both. The connection is read-only and plain SQLite, because
    // openLocalStore would start the upgrade being tested.
    const auto schemaOf = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::vector<std::string> rows =
            column(db,
                   "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_schema "
                   "ORDER BY name");
        const auto version = column(db, "PRAGMA user_version");
        rows.insert(rows.end(), version.begin(), version.end());
        sqlite3_close(db);
        return rows;
    };
    {
        // The table takes a name the upgrade needs for itself. The connection is closed before the
        // store is opened, so the failure comes from the table and not from a lock.
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE outbox_before (x)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Taken after the extra table was added, since that table is part of the state the failed
    // upgrade has to leave.
    const auto schemaBefore = schemaOf();
    EXPECT_THROW(openLocalStore(path()), StoreError);
    EXPECT_EQ(schemaOf(), schemaBefore);
    // readRows also checks that the version is still 4, so the rows and the version are both shown
    // to be unchanged.
    EXPECT_EQ(readRows(path(), 4).outboxWritten, before.outboxWritten);
}

TEST_F(Schema4StoreTest, ThePendingEntriesGoOutAsTheOldTillWouldSendThemAndSettle) {
    // Built from the texts read out of the old file, so the expected body does not depend on
    // anything the upgrade wrote.
    const Json expected = testing::pendingPayloads(before);
    const std::string expectedBody = toJsonText(Json{{"mutations", expected}});
    std::vector<std::string> bodies;
    // Keeps each request body for the comparison below and answers with the ids found in it,
    // because results are matched to entries by mutation id.
    auto transport = std::make_shared<FakeTransport>([&](const HttpRequest& request) {
        bodies.push_back(*request.body);
        const Json mutations = Json::parse(*request.body)["mutations"];
        // The first is taken, the second refused.
        return FakeTransport::answer(
            200, Json{{"results",
                       {{{"mutation_id", mutations[0]["mutation_id"]}, {"status", "applied"}},
                        {{"mutation_id", mutations[1]["mutation_id"]},
                         {"status", "rejected"},
                         {"error", "price"}}}}}
                     .dump());
    });
    ApiClientConfig config;
    config.baseUrl = "https://shop.test";
    config.transport = transport;
    auto store = openLocalStore(path());
    const PushResult result = pushOutbox(*store, *makeApiClient(config));
    // Both entries must go in one request; this also makes the front() below valid.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies.front(), expectedBody);
    // Only the entry the server applied counts as sent. The refused one is counted apart, yet
    // neither is pending any longer.
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.rejected, 1);
    EXPECT_EQ(pendingCount(*store), 0u);
    const auto refused = store->firstWrittenByIndex("outbox", "status", "rejected");
    // The entry refused on the old till and the one refused now, in write order. The new one keeps
    // its payload, so what was refused can still be read.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0]["error"], "stock");
    EXPECT_EQ(refused[1]["error"], "price");
    EXPECT_EQ(refused[1]["payload"], expected[1]);
    // Three entries less the applied one, which is removed from the outbox once the server has
    // taken it.
    EXPECT_EQ(store->count("outbox"), 2u);
}

TEST_F(Schema4StoreTest, TheExportAndTheDailyCopyHoldWhatTheOldStoreHeld) {
    auto store = openLocalStore(path());
    const StoreExport exported = exportUnsent(*store);
    EXPECT_EQ(exported.problems, std::vector<std::string>{});
    // Counters are exported under their bare prefixes, without the "counter:" that their settings
    // carry.
    EXPECT_EQ(exported.document["counters"], (Json{{"INV", 3}, {"PAY", 5}, {"RET", 1}}));
    EXPECT_EQ(exported.document["device_prefix"], "D04");
    // The export lists entries and sales in the order they were written, whereas all() goes by
    // key, hence the other lists of the old rows here.
    EXPECT_EQ(exported.document["outbox"], Json(before.outboxWritten));
    EXPECT_EQ(exported.document["sales"], Json(before.salesByRow));

    // The copy is made while the store is open and already upgraded, so it must hold the upgraded
    // records, which are compared in key order below.
    ASSERT_TRUE(backupStoreForDay(path(), "2026-01-02"));
    const auto copies = listBackups(path());
    ASSERT_EQ(copies.size(), 1u);
    auto copy = LocalStore::open(copies.front().file.string());
    EXPECT_EQ(copy->all("sale"), before.sales);
    EXPECT_EQ(copy->all("outbox"), before.outboxByKey);
    EXPECT_EQ(pendingCount(*copy), 2u);
    EXPECT_EQ(getSetting(*copy, "counter:PAY"), Json(5));
    // Both stores are closed before the restore, which puts another file in place of the one the
    // store has open.
    copy.reset();
    store.reset();

    // A schema 4 copy put back opens the same way.
    const fs::path old = dir.path() / "old.db";
    fs::copy_file(fs::path(QUENDRIX_TEST_DATA) / "store/schema4.db", old);
    // The file put back is still of schema 4, so the next open has to upgrade it again from the
    // start.
    restoreBackup(path(), old);
    auto restored = openLocalStore(path());
    EXPECT_EQ(restored->all("sale"), before.sales);
    EXPECT_EQ(pendingCount(*restored), 2u);
}

TEST_F(Schema4StoreTest, TheNextNumbersFollowTheCountersAndNewEntriesQueueAfterTheOldOnes) {
    auto store = openLocalStore(path());
    // The sale takes INV from 3 to 4 and PAY from 5 to 6, and the return takes RET from 1 to 2.
    // Each of them queues one entry, so the two old pending ones become four.
    const auto [sale, back] = testing::recordSaleAndReturn(*store);
    EXPECT_EQ(sale["number"], "INV-D04-000004");
    EXPECT_EQ(sale["payments"][0]["number"], "PAY-D04-000006");
    EXPECT_EQ(back["number"], "RET-D04-000002");
    EXPECT_EQ(pendingCount(*store), 4u);
    const auto pending = store->firstWrittenByIndex("outbox", "status", "pending");
    ASSERT_EQ(pending.size(), 4u);
    // Index 0 of the old outbox is the refused entry, so the pending ones start at 1. They must
    // stay ahead of the new ones, because the server should receive changes in the order they were
    // made.
    EXPECT_EQ(pending[0], before.outboxWritten[1]);
    EXPECT_EQ(pending[1], before.outboxWritten[2]);
    EXPECT_EQ(pending[2]["payload"]["record_id"], sale["id"]);
    EXPECT_EQ(pending[3]["payload"]["record_id"], back["id"]);
    // The record handed back to the caller is the one stored, with its number and payments, so a
    // receipt made from it agrees with the store.
    EXPECT_EQ(*store->get("sale", sale["id"]), sale);
}

}  // namespace
}  // namespace quendrix
