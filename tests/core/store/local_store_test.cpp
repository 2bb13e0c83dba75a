#include "core/store/local_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/store/local_store_internal.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

using testing::StoreTest;
using testing::TempDir;

// Numeric keys are turned into their JSON text, so the number 10 and the text "10" look the same
// in the result; tests that must tell them apart rely on position or on another field.
std::vector<std::string> ids(const std::vector<Json>& records, const char* field = "id") {
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r[field].is_string() ? r[field].get<std::string>() : r[field].dump());
    return out;
}

// Asks on the store's own connection, because settings such as synchronous belong to a connection
// and not to the file. Gives an empty string when the statement returns no row.
std::string pragma(LocalStore& store, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(LocalStoreAccess::handle(store), sql, -1, &s, nullptr);
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
}

TEST_F(StoreTest, NewStoreHasTheTwelveEmptyTablesAtSchemaVersion6InWalModeOn8KiBPages) {
    ASSERT_EQ(allTables().size(), 12u);
    for (const auto& t : allTables()) EXPECT_EQ(store->count(t), 0u) << t;
    EXPECT_EQ(pragma(*store, "PRAGMA user_version"), "6");
    EXPECT_EQ(pragma(*store, "PRAGMA page_size"), "8192");
    EXPECT_EQ(pragma(*store, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma(*store, "PRAGMA synchronous"), "2");  // FULL
    // The order of the list is checked too. The tables meta, outbox and other are not in it.
    EXPECT_EQ(syncedTables(),
              (std::vector<std::string>{"product", "product_variant", "customer", "payment_method",
                                        "branch", "tax_rate", "category", "stock_level", "sale"}));
}

// insert() is the writers' put of a record they just gave a new id: written at once, with its
// indexes and kept columns as put() writes them; a key taken after all is refused, in a
// transaction or on its own, and leaves the stored record as it was.
TEST_F(StoreTest, InsertWritesANewRecordAndRefusesATakenKey) {
    const Json sale = {{"id", "s1"},
                       {"number", "INV-1"},
                       {"sold_at", "2024-05-01T10:00:00.000Z"},
                       {"kind", "pos"},
                       {"grand_total", 120.5}};
    store->transaction({"sale"}, [&] { store->insert("sale", sale); });
    EXPECT_EQ(store->get("sale", "s1"), sale);
    // The brief listing must find the record by its index and carry the fields checked below,
    // which shows that insert() filled both.
    const auto briefs = store->listBriefByIndex("sale", "sold_at", Order::Descending);
    ASSERT_EQ(briefs.size(), 1u);
    EXPECT_EQ(briefs[0]["grand_total"], 120.5);
    EXPECT_EQ(briefs[0]["number"], "INV-1");

    // Same id as the stored sale but a different total, so an overwrite would show as 1 in place
    // of 120.5.
    Json other = sale;
    other["grand_total"] = 1;
    EXPECT_THROW(store->transaction({"sale"},
                                    [&] {
                                        // This write is fine by itself; it is here to show that
                                        // the refused insert after it takes the whole transaction
                                        // down, so s2 must be missing below.
                                        store->put("sale", {{"id", "s2"}});
                                        store->insert("sale", other);
                                    }),
                 StoreError);
    EXPECT_THROW(store->insert("sale", other), StoreError);
    EXPECT_EQ(store->get("sale", "s1"), sale);
    EXPECT_FALSE(store->get("sale", "s2"));
    EXPECT_EQ(store->count("sale"), 1u);
}

// The value 9007199254740993 is 2^53 + 1, which no double can hold: if it passed through one it
// would come back as 9007199254740992. The field zeta before id shows that fields are not sorted
// on the way.
TEST_F(StoreTest, RecordsComeBackAsTheSameJsonAfterReopening) {
    const Json record = Json::parse(R"({"zeta":1,"id":"p1","name":"چائے","price":120.5,
        "whole":120,"float_whole":2.0,"big":9007199254740993,"neg":-3,"nested":{"b":[1,"x",null],"a":true},
        "server_only":"kept"})");
    store->put("product", record);
    // Closing first makes the next read come from the file through a new connection.
    store.reset();
    store = openLocalStore(dbPath());
    const auto back = store->get("product", "p1");
    ASSERT_TRUE(back);
    // The dumps are compared because they also show field order and the difference between 2 and
    // 2.0, which equality of values would not fully do.
    EXPECT_EQ(back->dump(), record.dump());
    EXPECT_TRUE((*back)["whole"].is_number_integer());
    EXPECT_TRUE((*back)["float_whole"].is_number_float());
}

// Unlike update(), put() merges nothing: the field synced, absent from the second record, must be
// gone.
TEST_F(StoreTest, PutReplacesTheWholeRecord) {
    store->put("sale", {{"id", "s1"}, {"number", "INV-1"}, {"synced", false}});
    store->put("sale", {{"id", "s1"}, {"number", "INV-1"}, {"version", 3}});
    const auto back = store->get("sale", "s1");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->contains("synced"));
    EXPECT_EQ((*back)["version"], 3);
    EXPECT_EQ(store->count("sale"), 1u);
}

TEST_F(StoreTest, UpdateMergesGivenFieldsAndIgnoresMissingRecords) {
    store->put("outbox", {{"mutation_id", "m1"},
                          {"created_at", "t"},
                          {"status", "pending"},
                          {"payload", {{"a", 1}}}});
    // A field that exists is replaced in its place and a new one is added at the end, so status
    // stays third and error comes last in the text below.
    store->update("outbox", "m1", {{"status", "rejected"}, {"error", "stale"}});
    const auto back = store->get("outbox", "m1");
    ASSERT_TRUE(back);
    EXPECT_EQ(
        back->dump(),
        R"({"mutation_id":"m1","created_at":"t","status":"rejected","payload":{"a":1},"error":"stale"})");
    // The index has to follow the merge: the old status no longer finds the record and the new one
    // does.
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 0u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "rejected"), 1u);

    const auto before = store->changeCounter();
    store->update("outbox", "missing", {{"status", "x"}});
    EXPECT_FALSE(store->get("outbox", "missing"));
    // An update that finds no record must not count as a change.
    EXPECT_EQ(store->changeCounter(), before);
    // The key field cannot be changed by an update; the record stays under its old key.
    EXPECT_THROW(store->update("outbox", "m1", {{"mutation_id", "m2"}}), StoreError);
    EXPECT_TRUE(store->get("outbox", "m1"));
}

TEST_F(StoreTest, RemovingAndReadingMissingRecordsAreNotFailures) {
    EXPECT_FALSE(store->get("customer", "none"));
    EXPECT_NO_THROW(store->remove("customer", "none"));
    store->put("customer", {{"id", "c1"}, {"name", "A"}});
    store->remove("customer", "c1");
    EXPECT_FALSE(store->get("customer", "c1"));
    // Removing a record takes its index entries with it.
    EXPECT_TRUE(store->getAllByIndex("customer", "name", "A").empty());
}

// One record that must be refused, with the table it is put into. The JSON is kept as text and
// parsed in the test.
struct BadRecord {
    const char* table;
    const char* json;
};

class BadRecordTest : public StoreTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecordTest, IsRefusedWithAClearErrorAndWritesNothing) {
    const BadRecord c = GetParam();
    // Written before the failing transaction, so it must survive while "inside", written within
    // it, must not.
    store->put("meta", {{"key", "before"}, {"value", 1}});
    const Json record = Json::parse(c.json);
    try {
        store->transaction({"meta", c.table}, [&] {
            store->put("meta", {{"key", "inside"}, {"value", 2}});
            store->put(c.table, record);
        });
        FAIL() << "accepted " << c.json;
    } catch (const StoreError& e) {
        EXPECT_STRNE(e.what(), "");
    }
    // For meta the one record left is "before"; the other tables must be empty. Making one side a
    // std::string compares the characters and not the pointers.
    EXPECT_EQ(store->count(c.table), c.table == std::string("meta") ? 1u : 0u);
    EXPECT_FALSE(store->get("meta", "inside"));
}

// A key must be a number or a text, so null, true, objects and arrays are refused, as are records
// that are not objects. The table other needs both entity and id, and outbox is keyed by
// mutation_id, so an id there does not help.
INSTANTIATE_TEST_SUITE_P(
    Keys, BadRecordTest,
    ::testing::Values(BadRecord{"product", R"({"name":"no id"})"},
                      BadRecord{"product", R"({"id":null})"},
                      BadRecord{"product", R"({"id":true})"},
                      BadRecord{"product", R"({"id":{"a":1}})"},
                      BadRecord{"product", R"({"id":["a"]})"}, BadRecord{"product", R"([1,2])"},
                      BadRecord{"product", R"("text")"}, BadRecord{"meta", R"({"value":1})"},
                      BadRecord{"other", R"({"id":"x"})"},
                      BadRecord{"other", R"({"entity":"milk_route","id":null})"},
                      BadRecord{"outbox", R"({"id":"wrong key field"})"}));

TEST_F(StoreTest, TextThatIsNotUtf8IsRefused) {
    Json record = {{"id", "p1"}, {"name", std::string("\xff\xfe", 2)}};
    EXPECT_THROW(store->put("product", record), StoreError);
    EXPECT_EQ(store->count("product"), 0u);
}

TEST_F(StoreTest, UnknownTablesAndIndexesAreErrors) {
    EXPECT_THROW(store->get("products", "x"), StoreError);
    EXPECT_THROW(store->put("sale; DROP TABLE sale", {{"id", "x"}}), StoreError);
    // A sale may well have a grand_total, but it is not an index, so listing by it is an error and
    // not a slow scan.
    EXPECT_THROW(store->listByIndex("sale", "grand_total", Order::Ascending), StoreError);
    EXPECT_THROW(store->getAllByIndex("product", "id\" OR 1=1 --", "x"), StoreError);
    // The names are checked even though the body touches no table.
    EXPECT_THROW(store->transaction({"meta", "nope"}, [] {}), StoreError);
}

// In UTF-16, U+1F600 is the pair D83D DE00 and U+FF21 is the single unit FF21; D83D is the
// smaller, so the emoji comes first. Comparing UTF-8 bytes would give the opposite, since EF is
// below F0.
TEST_F(StoreTest, KeysOrderNumbersFirstThenTextsByUtf16CodeUnits) {
    // U+1F600 (a surrogate pair in UTF-16) sorts before U+FF21 although its code point is higher.
    for (const Json& key :
         {Json("\xEF\xBC\xA1"), Json("\xF0\x9F\x98\x80"), Json("adam"), Json("Zed"), Json("احمد"),
          Json(10), Json(2.5), Json(-1), Json("10"), Json(""), Json("Zed2")}) {
        // The same value serves as key and as indexed name, so the table and the index can be held
        // to one expected order.
        store->put("customer", {{"id", key}, {"name", key}});
    }
    // The first 10 is the number, after -1 and 2.5; the second is the text, which follows the
    // empty text. Uppercase Z comes before lowercase a.
    const std::vector<std::string> expected = {
        "-1",          "2.5", "10", "", "10", "Zed", "Zed2", "adam", "احمد", "\xF0\x9F\x98\x80",
        "\xEF\xBC\xA1"};
    EXPECT_EQ(ids(store->all("customer")), expected);
    EXPECT_EQ(ids(store->listByIndex("customer", "name", Order::Ascending)), expected);
    auto reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(ids(store->listByIndex("customer", "name", Order::Descending)), reversed);
}

// The type is part of the key, so the second put adds a record and does not replace the first.
TEST_F(StoreTest, NumberAndTextOfTheSameDigitsAreDifferentKeys) {
    store->put("product", {{"id", 1}, {"v", "number"}});
    store->put("product", {{"id", "1"}, {"v", "text"}});
    EXPECT_EQ(store->count("product"), 2u);
    EXPECT_EQ((*store->get("product", 1))["v"], "number");
    EXPECT_EQ((*store->get("product", "1"))["v"], "text");
    EXPECT_EQ((*store->get("product", 1.0))["v"], "number");  // 1.0 and 1 are one number
}

TEST_F(StoreTest, ValuesThatAreNotNumbersOrTextsStayOutOfTheIndex) {
    store->put("customer", {{"id", "absent"}});
    store->put("customer", {{"id", "null"}, {"name", nullptr}});
    store->put("customer", {{"id", "bool"}, {"name", false}});
    store->put("customer", {{"id", "object"}, {"name", {{"ur", "x"}}}});
    store->put("customer", {{"id", "array"}, {"name", {1, 2}}});
    store->put("customer", {{"id", "text"}, {"name", "Ali"}});
    store->put("customer", {{"id", "number"}, {"name", 7}});
    // All seven records are stored; being left out of an index does not keep a record out of its
    // table.
    EXPECT_EQ(store->count("customer"), 7u);
    EXPECT_EQ(ids(store->listByIndex("customer", "name", Order::Ascending)),
              (std::vector<std::string>{"number", "text"}));
    // Asking for null or false finds nothing, although records with just those names exist,
    // because they have no entry to find.
    EXPECT_TRUE(store->getAllByIndex("customer", "name", nullptr).empty());
    EXPECT_TRUE(store->getAllByIndex("customer", "name", false).empty());
    EXPECT_EQ(store->countByIndex("customer", "name", nullptr), 0u);
    EXPECT_EQ(store->countByIndex("customer", "name", 7), 1u);
    EXPECT_EQ(store->countByIndex("customer", "name", "7"), 0u);

    // Moving a record out of the index by a new value takes its entry away.
    store->put("customer", {{"id", "text"}, {"name", nullptr}});
    EXPECT_EQ(store->countByIndex("customer", "name", "Ali"), 0u);
}

// Three sales share one time, so their ids decide: a, b, c going up. Going down, the ids turn
// round as well, giving z for the later day and then c, b, a.
TEST_F(StoreTest, EqualIndexValuesFollowPrimaryKeyOrderReversedWhenDescending) {
    for (const char* id : {"b", "a", "c"}) {
        store->put("sale", {{"id", id}, {"sold_at", "2024-01-01T10:00:00.000Z"}});
    }
    store->put("sale", {{"id", "z"}, {"sold_at", "2024-01-02T10:00:00.000Z"}});
    store->put("sale", {{"id", "y"}});  // no sold_at: in no listing by it
    EXPECT_EQ(ids(store->listByIndex("sale", "sold_at", Order::Descending)),
              (std::vector<std::string>{"z", "c", "b", "a"}));
    EXPECT_EQ(ids(store->listByIndex("sale", "sold_at", Order::Ascending)),
              (std::vector<std::string>{"a", "b", "c", "z"}));
    EXPECT_EQ(ids(store->listByIndex("sale", "sold_at", Order::Descending, 2)),
              (std::vector<std::string>{"z", "c"}));
    // A limit of 0 means no records, not no limit.
    EXPECT_TRUE(store->listByIndex("sale", "sold_at", Order::Descending, 0).empty());
    EXPECT_EQ(ids(store->getAllByIndex("sale", "sold_at", "2024-01-01T10:00:00.000Z")),
              (std::vector<std::string>{"a", "b", "c"}));
    // The sale without sold_at is missing from the listings above but counts here, making five.
    EXPECT_EQ(store->all("sale").size(), 5u);
}

// The key is the pair of entity and id, so X may exist once for each entity, and removing one
// leaves the other and its index entry alone.
TEST_F(StoreTest, OtherRecordsAreKeyedByEntityAndId) {
    store->put("other", {{"entity", "milk_route"}, {"id", "X"}, {"version", 1}});
    store->put("other", {{"entity", "milk_subscription"}, {"id", "X"}, {"version", 2}});
    store->put("other", {{"entity", "loyalty_card"}, {"id", "L1"}, {"points", 5}});
    EXPECT_EQ(store->count("other"), 3u);

    const auto card = store->get("other", Json::array({"loyalty_card", "L1"}));
    ASSERT_TRUE(card);
    EXPECT_EQ((*card)["points"], 5);
    EXPECT_EQ(ids(store->getAllByIndex("other", "entity", "loyalty_card")),
              (std::vector<std::string>{"L1"}));

    store->remove("other", Json::array({"milk_route", "X"}));
    EXPECT_FALSE(store->get("other", Json::array({"milk_route", "X"})));
    EXPECT_TRUE(store->get("other", Json::array({"milk_subscription", "X"})));
    EXPECT_EQ(store->countByIndex("other", "entity", "milk_route"), 0u);
    EXPECT_EQ(store->countByIndex("other", "entity", "milk_subscription"), 1u);

    // A key of the wrong shape is an error and not merely a record not found, so a caller who
    // forgets the entity hears of it.
    EXPECT_THROW(store->get("other", "X"), StoreError);
    EXPECT_THROW(store->get("other", Json::array({"milk_route"})), StoreError);
}

TEST_F(StoreTest, SettingsFallBackOnlyWhenNeverWritten) {
    EXPECT_EQ(getSetting(*store, "cursor", Json(0)), Json(0));
    // With no fallback given, a setting never written comes back as an empty optional.
    EXPECT_FALSE(getSetting(*store, "token"));
    // Each of these is easily mistaken for "nothing there", yet once stored it must come back in
    // place of the fallback.
    for (const Json& stored : {Json(nullptr), Json(""), Json(0), Json(false)}) {
        putSetting(*store, "k", stored);
        const auto back = getSetting(*store, "k", Json("fallback"));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, stored);
    }
    putSetting(*store, "business", {{"name", "دکان"}, {"id", 4}});
    EXPECT_EQ(getSetting(*store, "business")->dump(), R"({"name":"دکان","id":4})");
    // A setting is an ordinary meta record with its name under key and its content under value.
    EXPECT_EQ(store->get("meta", "business")->dump(),
              R"({"key":"business","value":{"name":"دکان","id":4}})");
}

TEST_F(StoreTest, TransactionCommitsAtTheEndOfItsBody) {
    const auto before = store->changeCounter();
    store->transaction({"meta", "sale", "outbox"}, [&] {
        store->put("sale", {{"id", "s1"}});
        store->put("outbox", {{"mutation_id", "m1"}, {"status", "pending"}});
        putSetting(*store, "counter:INV", 1);
    });
    // Three writes in three tables raise the counter by one: it counts the commit, not the
    // records.
    EXPECT_EQ(store->changeCounter(), before + 1);
    EXPECT_TRUE(store->get("sale", "s1"));
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 1u);
}

TEST_F(StoreTest, FailingBodyUndoesEveryWriteAndPassesTheSameException) {
    store->put("sale", {{"id", "keep"}});
    // Not derived from std::exception, so the undo must work for a type the store cannot know, and
    // the same object type must reach the caller.
    struct Boom {};
    const auto before = store->changeCounter();
    EXPECT_THROW(store->transaction({"sale", "outbox"},
                                    [&] {
                                        store->put("sale", {{"id", "s1"}});
                                        store->remove("sale", "keep");
                                        store->put("outbox", {{"mutation_id", "m1"}});
                                        throw Boom{};
                                    }),
                 Boom);
    // Both kinds of write are undone: s1 is gone again and the removed record is back.
    EXPECT_EQ(ids(store->all("sale")), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(store->count("outbox"), 0u);
    // A transaction that was rolled back must not look like a change to those who watch the
    // counter.
    EXPECT_EQ(store->changeCounter(), before);
    // The connection is usable afterwards.
    store->transaction({"sale"}, [&] { store->put("sale", {{"id", "s2"}}); });
    EXPECT_EQ(store->count("sale"), 2u);
}

// The failure is caught inside the outer body, so the outer transaction goes on: its earlier write
// stays, and a later nested transaction can still write to the same table.
TEST_F(StoreTest, NestedTransactionUndoesOnlyItsOwnWritesWhenItsFailureIsCaught) {
    store->transaction({"sale", "outbox"}, [&] {
        store->put("sale", {{"id", "outer"}});
        try {
            store->transaction({"outbox"}, [&] {
                store->put("outbox", {{"mutation_id", "inner"}});
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error&) {
        }
        store->transaction({"outbox"}, [&] { store->put("outbox", {{"mutation_id", "ok"}}); });
    });
    EXPECT_TRUE(store->get("sale", "outer"));
    EXPECT_FALSE(store->get("outbox", "inner"));
    EXPECT_TRUE(store->get("outbox", "ok"));
}

TEST_F(StoreTest, WritesOutsideTheNamedTablesAreRefused) {
    EXPECT_THROW(store->transaction({"sale"},
                                    [&] {
                                        store->put("outbox", {{"mutation_id", "m"}});
                                    }),
                 StoreError);
    // A nested transaction may not reach tables the outer one did not name, even if its own body
    // does nothing.
    EXPECT_THROW(store->transaction({"sale"}, [&] { store->transaction({"meta"}, [] {}); }),
                 StoreError);
    EXPECT_THROW(store->readTransaction([&] { store->put("sale", {{"id", "s"}}); }), StoreError);
    // Opening a write transaction inside a read one is refused before anything is written.
    EXPECT_THROW(store->readTransaction([&] { store->transaction({"sale"}, [] {}); }), StoreError);
    EXPECT_EQ(store->count("sale") + store->count("outbox"), 0u);
    // Tables may be named by a list built at run time, as the pull does.
    std::vector<std::string> pageTables = syncedTables();
    pageTables.push_back("other");
    store->transaction(pageTables, [&] {
        store->put("product", {{"id", "p"}});
        store->put("other", {{"entity", "e"}, {"id", "1"}});
    });
    EXPECT_EQ(store->count("product") + store->count("other"), 2u);
}

// The reader looks while the write transaction is still open. In WAL mode it is not blocked and
// sees the last committed state, so the sale appears to it only after the commit.
TEST_F(StoreTest, AnotherConnectionSeesOnlyCommittedData) {
    auto reader = openLocalStore(dbPath());
    store->transaction({"sale"}, [&] {
        store->put("sale", {{"id", "s1"}});
        EXPECT_TRUE(store->get("sale", "s1"));  // own writes are visible inside
        EXPECT_FALSE(reader->get("sale", "s1"));
        EXPECT_EQ(reader->count("sale"), 0u);
    });
    EXPECT_TRUE(reader->get("sale", "s1"));
}

TEST_F(StoreTest, ReadTransactionSeesOneSnapshot) {
    auto writer = openLocalStore(dbPath());
    store->put("sale", {{"id", "s1"}});
    store->readTransaction([&] {
        // This first read comes before the other connection's write on purpose: SQLite fixes a
        // read transaction's snapshot at its first read at the latest, so the second count must
        // still be 1.
        EXPECT_EQ(store->count("sale"), 1u);
        writer->put("sale", {{"id", "s2"}});
        EXPECT_EQ(store->count("sale"), 1u);
    });
    EXPECT_EQ(store->count("sale"), 2u);
}

TEST_F(StoreTest, FullDiskFailsTheTransactionWithSqlitesMessageAndKeepsTheStore) {
    store->put("sale", {{"id", "before"}});
    sqlite3* db = LocalStoreAccess::handle(*store);
    // Capping the file at its present number of pages stands in for a full disk: it cannot grow
    // any further.
    const std::string pages = pragma(*store, "PRAGMA page_count");
    sqlite3_exec(db, ("PRAGMA max_page_count=" + pages).c_str(), nullptr, nullptr, nullptr);
    // Each text is 64 KiB, eight pages of 8 KiB, so ten such records need far more room than the
    // capped file can have left.
    const std::string big(64 * 1024, 'x');
    try {
        store->transaction({"sale", "outbox"}, [&] {
            store->put("outbox", {{"mutation_id", "m"}});
            for (int i = 0; i < 10; ++i)
                store->put("sale", {{"id", std::to_string(i)}, {"b", big}});
        });
        FAIL() << "a full store accepted the transaction";
    } catch (const StoreError& e) {
        // The text must come from SQLite itself, whose message for this failure contains the word
        // full.
        EXPECT_NE(std::string(e.what()).find("full"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ids(store->all("sale")), (std::vector<std::string>{"before"}));
    // The small outbox record came before the large ones, and must be undone with them.
    EXPECT_EQ(store->count("outbox"), 0u);
    // Lifting the cap on the same connection shows that the store goes on working after the
    // failure without being reopened.
    sqlite3_exec(db, "PRAGMA max_page_count=1073741823", nullptr, nullptr, nullptr);
    store->put("sale", {{"id", "after"}});
    EXPECT_EQ(store->count("sale"), 2u);
}

TEST(StoreOpen, MissingFoldersAreCreated) {
    TempDir dir;
    // Neither a nor b exists yet, so opening the store has to create both levels.
    const auto path = dir.path() / "a" / "b" / "business-pos.db";
    auto store = openLocalStore(path.string());
    store->put("meta", {{"key", "k"}, {"value", 1}});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(store->path(), path.string());
}

}  // namespace
}  // namespace quendrix
