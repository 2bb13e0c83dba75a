// The document counters and the outbox's counts by status ride on the outbox's newest entry
// (meta holds them while the outbox is empty): whatever writes them, another connection reads
// what the file holds, and a rollback, a savepoint's too, leaves them as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

// Checks that the counters and the counts by status survive every change of the entry that carries
// them. The tests write through putEntry and putSetting, then expectCounts compares the fixture's
// long-lived connection with one opened at that moment. metaRow goes around the store's own
// functions and reads the table directly, which shows where a value lies and not just what it is.
// The order of writes matters in these tests, since a setting lands on whichever entry is newest
// at the time.
class CarriedCountsTest : public testing::StoreTest {
  protected:
    void putEntry(LocalStore& s, const std::string& id) {
        s.put("outbox", {{"mutation_id", id}, {"status", "pending"}, {"payload", Json::object()}});
    }
    // What a connection opened now reads.
    void expectCounts(const Json& invoice, std::size_t pending, std::size_t refused) {
        // The first pass could be answered from what the open connection remembers, the second
        // must come from the file. release() gives up ownership so that both fit one list of plain
        // pointers, hence the delete for the second and not for the fixture's own. The EXPECT
        // checks do not return early, so the delete is reached after a failure too.
        for (LocalStore* s : {store.get(), openLocalStore(dbPath()).release()}) {
            EXPECT_EQ(getSetting(*s, "counter:INV"), invoice);
            EXPECT_EQ(s->countByIndex("outbox", "status", "pending"), pending);
            EXPECT_EQ(s->countByIndex("outbox", "status", "rejected"), refused);
            if (s != store.get()) delete s;
        }
    }
    // Gives the row's JSON text, or an empty string when there is no such row. The key is pasted
    // into the SQL, so it must not contain a quote.
    std::string metaRow(const char* key) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("SELECT doc FROM meta WHERE k1 = '") + key + "'";
        sqlite3_prepare_v2(LocalStoreAccess::handle(*store), sql.c_str(), -1, &s, nullptr);
        std::string doc;
        if (sqlite3_step(s) == SQLITE_ROW)
            doc = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // Comes after the text was copied into doc, because SQLite's pointer to it ends with the
        // statement.
        sqlite3_finalize(s);
        return doc;
    }
};

TEST_F(CarriedCountsTest, ARollbackAndASavepointsRollbackLeaveTheCountsAsTheFileHasThem) {
    putSetting(*store, "counter:INV", 5);
    putEntry(*store, "m1");
    EXPECT_THROW(store->transaction({"meta", "outbox"},
                                    [&] {
                                        putSetting(*store, "counter:INV", 6);
                                        putEntry(*store, "m2");
                                        // Inside the transaction its own number is already seen;
                                        // after the throw both connections must be back at 5 and
                                        // one pending entry.
                                        EXPECT_EQ(getSetting(*store, "counter:INV"), Json(6));
                                        throw std::runtime_error("no sale");
                                    }),
                 std::runtime_error);
    expectCounts(Json(5), 1, 0);

    store->transaction({"meta", "outbox"}, [&] {
        putSetting(*store, "counter:INV", 6);
        putEntry(*store, "m2");
        try {
            // A transaction within a transaction is a savepoint. Its exception is caught inside
            // the outer one, so 7 and m3 are undone while 6 and m2 go on to be committed.
            store->transaction({"meta", "outbox"}, [&] {
                putSetting(*store, "counter:INV", 7);
                putEntry(*store, "m3");
                throw std::runtime_error("no return");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(getSetting(*store, "counter:INV"), Json(6)) << "the outer one's number stays";
        EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 2u);
    });
    expectCounts(Json(6), 2, 0);
}

TEST_F(CarriedCountsTest, TheCountsFollowTheNewestEntryAndGoToMetaWhenTheOutboxEmpties) {
    for (const char* id : {"m1", "m2", "m3"}) putEntry(*store, id);
    // Set after the three entries, so it lands on m3.
    putSetting(*store, "counter:INV", 3);
    EXPECT_EQ(metaRow("counter:INV"), "") << "carried by the newest entry, no meta row";
    expectCounts(Json(3), 3, 0);

    // The order values are taken once and used for the removals and the update below, while other
    // entries come and go.
    const auto entries = store->firstWrittenByIndexInOrder("outbox", "status", "pending", {});
    ASSERT_EQ(entries.size(), 3u);
    store->removeWritten("outbox", entries[2].order);  // the one that carried them
    expectCounts(Json(3), 2, 0);
    // The oldest entry changes status, not the one carrying the counts: two pending become one
    // pending and one rejected.
    store->updateWritten("outbox", entries[0].order, {{"status", "rejected"}});
    expectCounts(Json(3), 1, 1);
    store->remove("outbox", "m2");
    // Removing an entry that is not there must not lower a count.
    store->remove("outbox", "m-none");
    expectCounts(Json(3), 0, 1);
    // The last entry goes, so there is none left to carry the numbers and they must reach meta in
    // the same transaction.
    store->transaction({"outbox"}, [&] { store->removeWritten("outbox", entries[0].order); });
    EXPECT_EQ(store->count("outbox"), 0u);
    EXPECT_EQ(metaRow("counter:INV"), R"({"key":"counter:INV","value":3})");
    // A count that fell to zero is written as a row with 0, not left out.
    EXPECT_EQ(metaRow("tally:outbox.status:rejected"),
              R"({"key":"tally:outbox.status:rejected","value":0})");
    expectCounts(Json(3), 0, 0);

    putEntry(*store, "m4");
    putEntry(*store, "m5");
    putSetting(*store, "counter:INV", 4);  // on m5 only: m4 carries 3
    {
        // Another connection, which has read nothing yet, takes the newest entry away.
        auto other = openLocalStore(dbPath());
        const auto written = other->firstWrittenByIndexInOrder("outbox", "status", "pending", {});
        ASSERT_EQ(written.size(), 2u);
        // Before m5 goes, its 4 has to be passed on to m4; otherwise the stale 3 there would come
        // back and a number would be given twice.
        other->transaction({"outbox"}, [&] { other->removeWritten("outbox", written[1].order); });
    }
    expectCounts(Json(4), 1, 0);
    {
        auto other = openLocalStore(dbPath());
        // Emptying the outbox at one stroke has to save the 4 as well, again from a connection
        // that has read nothing before.
        other->transaction({"outbox"}, [&] { other->removeAll("outbox"); });
    }
    expectCounts(Json(4), 0, 0);
    putEntry(*store, "m6");
    // The numbers came back out of meta with m6, so the count goes from 0 to 2 and the counter is
    // still 4.
    putEntry(*store, "m7");
    expectCounts(Json(4), 2, 0);
    store->removeAll("outbox");
    expectCounts(Json(4), 0, 0);
    // With the outbox empty the setting goes straight to its meta row.
    putSetting(*store, "counter:INV", 5);
    EXPECT_EQ(metaRow("counter:INV"), R"({"key":"counter:INV","value":5})");
}

}  // namespace
}  // namespace quendrix
