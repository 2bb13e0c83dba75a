// The change log names every catalogue record each write path changed, once per record at
// its latest change and after the mark the reader holds; a write that did not happen names
// nothing; the log stays small however often the same records are written again; a store
// whose log was kept by the older triggers opens with the log of this build.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/sync/sync_engine.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

using Keys = std::set<std::pair<std::string, Json>>;

// Tests the log by taking a mark with changeMark, writing, and asking changedSince what came after
// that mark. keysOf turns the answer into a set of table and key, which drops order and repeats,
// so the tests that care about those look at the list itself. Each test starts from the records of
// seed, whose own changes lie before any mark taken. scalar and the raw handle reach beneath the
// store, to measure the log, make its writes fail, or give it an older form.
Keys keysOf(const std::vector<LocalStore::Changed>& changed) {
    Keys out;
    for (const auto& c : changed) out.emplace(c.table, c.key);
    return out;
}

// Gives the first column of the first row, or -1 when there is no row or the SQL could not be
// prepared: stepping and finalizing a null statement does no harm in SQLite. A NULL result reads
// as 0.
std::int64_t scalar(LocalStore& store, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(LocalStoreAccess::handle(store), sql.c_str(), -1, &s, nullptr);
    std::int64_t out = -1;
    if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return out;
}

// The write paths below count on these records: they update, remove and reset them by key. One
// product has a number as its key, so that the log is seen to keep the kind of a key and not just
// its text.
void seed(LocalStore& store) {
    store.transaction({"product", "product_variant", "tax_rate"}, [&] {
        store.put("product", {{"id", "p1"}, {"name", "Tea"}});
        store.put("product", {{"id", 7}, {"name", "Sugar"}});
        store.put("product_variant", {{"id", "v1"}, {"product_id", "p1"}});
        store.put("tax_rate", {{"id", "t1"}, {"rate", 17}});
    });
}

class ChangeLogTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        // Comes first because it opens the store that seed writes to.
        StoreTest::SetUp();
        seed(*store);
    }
};

// One way of writing, with the exact set of records it must name. An empty set also means that the
// mark must stay where it was.
struct WritePath {
    const char* name;
    std::function<void(LocalStore&)> write;
    Keys expected;
};

TEST_F(ChangeLogTest, EveryWritePathNamesTheRecordsItChanged) {
    const std::vector<WritePath> paths = {
        {"a put inside a transaction",
         [](LocalStore& s) {
             s.transaction({"product"}, [&] {
                 s.put("product", {{"id", "p2"}, {"name", "Rice"}});
             });
         },
         {{"product", "p2"}}},
        {"a put on its own",
         [](LocalStore& s) {
             s.put("tax_rate", {{"id", "t1"}, {"rate", 16}});
         },
         {{"tax_rate", "t1"}}},
        {"an insert",
         [](LocalStore& s) {
             s.insert("product_variant", {{"id", "v9"}});
         },
         {{"product_variant", "v9"}}},
        {"a record put with its text",
         [](LocalStore& s) {
             // The record's text is handed over ready made here, and the change must be named all
             // the same.
             s.insertWritten("product", {{"id", "p3"}}, R"({"id":"p3","name":"Oil"})");
         },
         {{"product", "p3"}}},
        {"an update of some fields",
         [](LocalStore& s) {
             // The key must come back as the number 7; as the text "7" it would not equal the
             // expected one.
             s.update("product", 7, {{"name", "Brown sugar"}});
         },
         {{"product", 7}}},
        {"a removal",
         [](LocalStore& s) { s.remove("product_variant", "v1"); },
         {{"product_variant", "v1"}}},
        {"a removal of a record not there", [](LocalStore& s) { s.remove("product", "p404"); }, {}},
        {"a reset of the tables",
         [](LocalStore& s) {
             // Emptying a table has to name each record that was in it, so a reader knows what to
             // drop: both products of the seed and its tax rate.
             s.transaction({"product", "tax_rate"}, [&] {
                 s.removeAll("product");
                 s.removeAll("tax_rate");
             });
         },
         {{"product", "p1"}, {"product", 7}, {"tax_rate", "t1"}}},
        {"a pulled page, written and deleted",
         [](LocalStore& s) {
             // A page that mixes a new record, a deletion and a category. The deleted t1 is named
             // like a written record, while the category is not expected in the log.
             applyChanges(s, Json::array({{{"entity", "product"},
                                           {"id", "p5"},
                                           {"version", 2},
                                           {"data", {{"name", "Salt"}}}},
                                          {{"entity", "tax_rate"}, {"id", "t1"}, {"deleted", true}},
                                          {{"entity", "category"},
                                           {"id", "c1"},
                                           {"version", 1},
                                           {"data", {{"name", "Food"}}}}}));
         },
         {{"product", "p5"}, {"tax_rate", "t1"}}},
        {"a sale and other tables",
         [](LocalStore& s) {
             // A table outside the log: nothing is named and the mark does not move.
             s.put("sale", {{"id", "s1"}});
         },
         {}},
    };
    for (const WritePath& path : paths) {
        SCOPED_TRACE(path.name);
        // A new folder and store for each case, so that one case's writes cannot show up in the
        // next.
        testing::TempDir caseDir;
        const std::string file = (caseDir.path() / "business-pos.db").string();
        auto reader = openLocalStore(file);
        seed(*reader);
        // Taken after the seed, so its four records are not counted as changes of the path.
        const std::uint64_t mark = reader->changeMark();
        // The connection lasts for this statement alone, so it is closed before the reader asks.
        // The reader must learn of the change from the file, having written nothing itself.
        path.write(*openLocalStore(file));  // as a sync job does, on a connection of its own
        EXPECT_EQ(keysOf(reader->changedSince(mark)), path.expected);
        // Holds both ways: the mark rises when something was named and stays when nothing was.
        EXPECT_EQ(reader->changeMark() > mark, !path.expected.empty());
    }
}

TEST_F(ChangeLogTest, AWriteRolledBackNamesNothingAndASavepointRolledBackOnlyItsOwn) {
    const std::uint64_t mark = store->changeMark();
    EXPECT_THROW(store->transaction({"product"},
                                    [&] {
                                        store->put("product", {{"id", "p8"}});
                                        throw StoreError("stop");
                                    }),
                 StoreError);
    // The number itself must be unchanged, not just the list empty, or a reader would take the
    // failed write for news.
    EXPECT_EQ(store->changeMark(), mark);
    EXPECT_TRUE(store->changedSince(mark).empty());

    store->transaction({"product", "product_variant"}, [&] {
        store->put("product", {{"id", "kept"}});
        // The exception is caught within the outer transaction, which therefore goes on and
        // commits.
        EXPECT_THROW(store->transaction({"product_variant"},
                                        [&] {
                                            store->put("product_variant", {{"id", "gone"}});
                                            throw StoreError("stop");
                                        }),
                     StoreError);
        // A second savepoint after the undone one: the rollback must cut off its own changes
        // exactly, without losing "kept" before it or stopping what follows from being logged.
        store->transaction({"product_variant"}, [&] {
            store->put("product_variant", {{"id", "also kept"}});
        });
    });
    EXPECT_EQ(keysOf(store->changedSince(mark)),
              (Keys{{"product", "kept"}, {"product_variant", "also kept"}}));
    EXPECT_FALSE(store->get("product_variant", "gone"));
}

// A pulled page refused part way, and a commit whose change log cannot be written: the
// records stay as they were and the log names nothing; the connection writes on afterwards.
TEST_F(ChangeLogTest, AFailedPageOrLogWriteLeavesRecordsAndLogAsTheyWere) {
    const std::uint64_t mark = store->changeMark();
    // The first item is good and the second has no id, so the refusal comes after p1 has been
    // handled and its new name must be undone too.
    const Json page = Json::array(
        {{{"entity", "product"}, {"id", "p1"}, {"version", 2}, {"data", {{"name", "Green tea"}}}},
         {{"entity", "product"}, {"version", 2}}});
    EXPECT_THROW(applyChanges(*store, page), StoreError);
    EXPECT_EQ(store->changeMark(), mark);
    EXPECT_EQ((*store->get("product", "p1"))["name"], "Tea");

    sqlite3* db = LocalStoreAccess::handle(*store);
    // Makes each insert into the log fail as a full disk would, while the tables of records stay
    // writable. A record saved without its log entry would show up here.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER log_full BEFORE INSERT ON \"changed\" BEGIN SELECT "
                           "RAISE(ABORT, 'database or disk is full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(store->put("product", {{"id", "p1"}, {"name", "Black tea"}}), StoreError);
    // The good item of the page alone, so the log is the one thing that can fail this time.
    EXPECT_THROW(applyChanges(*store, Json::array({page[0]})), StoreError);
    EXPECT_EQ((*store->get("product", "p1"))["name"], "Tea");
    EXPECT_EQ(store->changeMark(), mark);

    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER log_full", nullptr, nullptr, nullptr), SQLITE_OK);
    // The same connection writes again after the failures, and the log names this one change with
    // nothing left over from the failed attempts.
    store->put("product", {{"id", "p1"}, {"name", "Black tea"}});
    EXPECT_EQ(keysOf(store->changedSince(mark)), (Keys{{"product", "p1"}}));
}

// One change number per transaction, above every earlier one; a record written again comes
// once, where it last changed.
TEST_F(ChangeLogTest, EachRecordComesOnceAtItsLatestChangeOldestFirst) {
    const std::uint64_t start = store->changeMark();
    store->transaction({"product", "tax_rate"}, [&] {
        store->put("product", {{"id", "a"}});
        store->put("tax_rate", {{"id", "t1"}, {"rate", 1}});
        // Written twice in one transaction, on either side of t1; it still counts as one change of
        // that transaction.
        store->put("product", {{"id", "a"}, {"name", "again"}});
    });
    const std::uint64_t middle = store->changeMark();
    EXPECT_GT(middle, start);
    store->put("product", {{"id", "b"}});
    // Moves "a" from the first transaction to the latest place. The list from the start is then
    // t1, b, a, and "a" no longer appears at its earlier place.
    store->put("product", {{"id", "a"}, {"name", "third"}});

    std::vector<std::pair<std::string, Json>> order;
    for (const auto& c : store->changedSince(start)) order.emplace_back(c.table, c.key);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, Json>>{
                         {"tax_rate", "t1"}, {"product", "b"}, {"product", "a"}}));
    // From the middle mark t1 is gone, since it last changed before it; "a" stays because it was
    // written again.
    EXPECT_EQ(keysOf(store->changedSince(middle)), (Keys{{"product", "b"}, {"product", "a"}}));
    EXPECT_TRUE(store->changedSince(store->changeMark()).empty());
}

// Writing the same records again and again tidies the log: it keeps each record's latest
// change, the mark never goes back and a reader's mark from before still sees every change.
TEST_F(ChangeLogTest, TheLogStaysSmallWhenTheSameRecordsComeAgain) {
    const std::uint64_t start = store->changeMark();
    std::uint64_t before = 0;
    Keys lastTwo;
    // A hundred pages of 500 writes make 50,000 changes to just 600 records. Each page starts 37
    // records further on and wraps round, so neighbouring pages overlap in part.
    for (int page = 0; page < 100; ++page) {
        // The mark just before the last two pages. Page 98 covers p26 to p525 and page 99 covers
        // p63 to p562, so 537 records are due after it and the rest must not appear.
        if (page == 98) before = store->changeMark();
        store->transaction({"product"}, [&] {
            for (int i = 0; i < 500; ++i) {
                const Json id = "p" + std::to_string((page * 37 + i) % 600);
                store->put("product", {{"id", id}, {"version", page}});
                if (page >= 98) lastTwo.emplace("product", id);
            }
        });
        ASSERT_GT(store->changeMark(), before);
    }
    // The bound comes to 21,700, well under the 50,000 changes made, so it holds only if the log
    // was tidied on the way.
    EXPECT_LE(scalar(*store, "SELECT sum(n) FROM changed"), 2 * 600 + 20'000 + 500);
    EXPECT_EQ(keysOf(store->changedSince(before)), lastTwo);
    Keys everything;
    // From the first mark all 600 must be there, also those last written some pages ago: tidying
    // may drop repeats but not a record.
    for (int i = 0; i < 600; ++i) everything.emplace("product", "p" + std::to_string(i));
    const Keys fromStart = keysOf(store->changedSince(start));
    EXPECT_EQ(fromStart, everything);
    // The set hides repeats, so the list has to be of the same length to show that each record
    // came once.
    EXPECT_EQ(store->changedSince(start).size(), fromStart.size());
}

// Tidying tells keys apart by their table and their JSON text: the same text in two tables,
// and a key as a text and as a number in one, are each kept at their own latest change.
TEST_F(ChangeLogTest, TidyingKeepsEachTableAndKindOfKeyApart) {
    const std::uint64_t start = store->changeMark();
    std::uint64_t before = 0;
    Keys lastPage;
    Keys everything;
    for (int page = 0; page < 80; ++page) {
        if (page == 79) before = store->changeMark();
        store->transaction({"product", "tax_rate"}, [&] {
            // 400 steps over 300 numbers: every number comes up in each page and 100 of them
            // twice. The last page therefore touches all 900 keys.
            for (int i = 0; i < 400; ++i) {
                const int n = (page * 53 + i) % 300;
                // For n = 7 these are product "k7", tax_rate "k7" and tax_rate 7 as a number; for
                // n = 8 the last one is the text "8". Telling keys apart by text without the table
                // would merge the first two.
                const std::vector<std::pair<std::string, Json>> keys = {
                    {"product", "k" + std::to_string(n)},
                    {"tax_rate", "k" + std::to_string(n)},
                    {"tax_rate", n % 2 ? Json(n) : Json(std::to_string(n))}};
                for (const auto& [table, key] : keys) {
                    store->put(table, {{"id", key}, {"version", page}});
                    everything.emplace(table, key);
                    if (page == 79) lastPage.emplace(table, key);
                }
            }
        });
    }
    // 80 pages of 1,200 writes make 96,000 changes, against a bound of 23,000.
    EXPECT_LE(scalar(*store, "SELECT sum(n) FROM changed"), 2 * 900 + 20'000 + 1'200);
    EXPECT_EQ(keysOf(store->changedSince(before)), lastPage);
    const auto sinceStart = store->changedSince(start);
    EXPECT_EQ(keysOf(sinceStart), everything);
    EXPECT_EQ(sinceStart.size(), everything.size());
}

// A store whose log an older build kept with triggers: the triggers go, the log is made
// again in this build's form, and writes are logged once each.
TEST_F(ChangeLogTest, ALogKeptByTheOlderTriggersIsMadeAgain) {
    sqlite3* db = LocalStoreAccess::handle(*store);
    // The older form kept one row per record with a running seq, filled by a trigger on the table.
    // The single row at 41 stands for a history the new log does not take over.
    const std::string old =
        "DROP TABLE \"changed\";"
        "CREATE TABLE \"changed\" (tbl NOT NULL, k1 NOT NULL COLLATE u16, seq INTEGER NOT NULL, "
        "PRIMARY KEY(tbl, k1)) WITHOUT ROWID;"
        "CREATE INDEX \"changed.seq\" ON \"changed\"(seq);"
        "CREATE TRIGGER \"product~+\" AFTER INSERT ON \"product\" BEGIN INSERT INTO \"changed\" "
        "(tbl, k1, seq) VALUES ('product', new.k1, (SELECT coalesce(max(seq), 0) + 1 FROM "
        "\"changed\")) ON CONFLICT(tbl, k1) DO UPDATE SET seq = excluded.seq; END;"
        "INSERT INTO \"changed\" VALUES ('product', 'p1', 41);";
    ASSERT_EQ(sqlite3_exec(db, old.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The log is made again on opening, so the store has to be closed and opened once more.
    store.reset();
    store = openLocalStore(dbPath());
    EXPECT_EQ(scalar(*store,
                     "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                     "name LIKE 'product~%'"),
              0);
    // The log starts empty: the 41 is not carried on, and a mark from the older log means nothing
    // in this one.
    EXPECT_EQ(store->changeMark(), 0u);
    // With the trigger gone this write is logged by the store alone.
    store->put("product", {{"id", "p2"}});
    EXPECT_EQ(keysOf(store->changedSince(0)), (Keys{{"product", "p2"}}));
    // Just the log was made again; the records written before it are still there.
    EXPECT_TRUE(store->get("product", "p1"));
}

}  // namespace
}  // namespace quendrix
