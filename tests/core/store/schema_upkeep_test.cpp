// Opening a store checks its tables and indexes, upgrades an older schema, puts back what
// can be made again and refuses the rest; the file stays readable by its owner alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/store/integrity.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/store/store_schema.h"
#include "core/store/utf16_collation.h"
#include "store_damage.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

using testing::TempDir;

// A failed assertion returns from this helper only, and the calling test runs on. The text may
// hold several statements; SQLite stops at the first one that fails.
void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
}

// Works on the store's own connection, so the statements run with the text order it has registered
// and no second connection is open beside it.
void exec(LocalStore& store, const std::string& sql) { exec(LocalStoreAccess::handle(store), sql); }

// Gives the first column of the first row as text. No row, a NULL and a statement that does not
// prepare all give "", so counts are compared with "0", which an empty answer does not match.
std::string scalar(LocalStore& store, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(LocalStoreAccess::handle(store), sql.c_str(), -1, &s, nullptr);
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return out;
}

// Keeps the order of the entries, since that order is what the outbox tests compare.
std::vector<std::string> mutationIds(const std::vector<Json>& entries) {
    std::vector<std::string> ids;
    for (const Json& e : entries) ids.push_back(e["mutation_id"]);
    return ids;
}

// A connection of its own to the file, with the store's text order.
sqlite3* openRaw(const std::string& path) {
    // Columns declared COLLATE u16 cannot be compared or sorted on a connection that does not know
    // that order. Nothing is checked or upgraded on this way in, and the caller closes the
    // connection.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    store::addUtf16Collation(db);
    return db;
}

// Runs raw SQL on the file with no store connection open, as damage from outside would.
void alterFile(const std::string& path, const std::string& sql) {
    // Close the store before calling this. The connection is closed again here, so the next open
    // finds only what is in the file.
    sqlite3* db = openRaw(path);
    exec(db, sql);
    sqlite3_close(db);
}

// Each test gets a fixture object of its own and with it a fresh directory. The first reopen makes
// the store there; later ones check, repair or upgrade what the test left in the file.
class SchemaUpkeepTest : public ::testing::Test {
  protected:
    std::string path() const { return (dir.path() / "business-pos.db").string(); }

    // Opens the file again with every connection closed first.
    std::unique_ptr<LocalStore> reopen() { return openLocalStore(path()); }

    void alter(const std::string& sql) { alterFile(path(), sql); }

    TempDir dir;
};

TEST_F(SchemaUpkeepTest, ASchema1StoreIsUpgradedAndItsOutboxKeepsThePushOrder) {
    // A store as the first version wrote it: no write order in the outbox.
    {
        auto store = reopen();
        // All tables of the current schema go first, and are then made again in their older form
        // on the same connection.
        for (const auto& t : store::tables()) exec(*store, "DROP TABLE \"" + t.name + "\"");
        for (const auto& t : store::tables()) {
            std::string sql = t.createTable;
            // Takes the two later columns out of today's CREATE TABLE text. If that text no longer
            // holds these exact words, find gives npos and replace throws, so a changed wording
            // stops the test here instead of building a wrong old store.
            if (t.writeOrdered) {
                const std::string order = "w INTEGER PRIMARY KEY, ";
                sql.replace(sql.find(order), order.size(), "");
                const std::string carry = ", carry";
                sql.replace(sql.find(carry), carry.size(), "");
            }
            exec(*store, sql);
            for (const auto& ix : t.indexes) exec(*store, ix.create);
        }
        // The version number tells the next open that this is an old store; the tables alone were
        // changed above.
        exec(*store, "PRAGMA user_version=1");
        // Entries written in another order than their created_at; one without a usable time.
        struct Entry {
            const char* id;
            // Null stands for an entry without a usable time, which must still be kept and pushed.
            Json createdAt;
        };
        // The order of writing differs from the expected order on purpose: m-b is written before
        // m-a with the same time, so only a tie broken by id puts m-a first.
        for (const Entry& e :
             {Entry{"m-late", "2024-01-01T10:00:00.000Z"}, Entry{"m-none", nullptr},
              Entry{"m-b", "2024-01-01T09:00:00.000Z"}, Entry{"m-a", "2024-01-01T09:00:00.000Z"},
              Entry{"m-early", "2024-01-01T08:00:00.000Z"}}) {
            const Json entry = {{"mutation_id", e.id},
                                {"created_at", e.createdAt},
                                {"status", "pending"},
                                {"payload", {{"mutation_id", e.id}}}};
            // An absent time has to be a real NULL in the column; a quoted text would take part in
            // the sorting as if it were a time.
            const std::string createdAt =
                e.createdAt.is_null() ? "NULL" : "'" + e.createdAt.get<std::string>() + "'";
            // Written as raw SQL because the table now has its old columns, without the write
            // order.
            exec(*store,
                 "INSERT INTO \"outbox\" (k1, doc, \"x_created_at\", \"x_status\") VALUES ('" +
                     std::string(e.id) + "', '" + entry.dump() + "', " + createdAt +
                     ", 'pending')");
        }
        store->put("sale", {{"id", "s1"}, {"number", "INV-D00-000001"}});
    }
    auto store = reopen();
    EXPECT_EQ(scalar(*store, "PRAGMA user_version"), std::to_string(store::kSchemaVersion));
    // The order the push took until now: created_at, ties by mutation id, no time last.
    EXPECT_EQ(mutationIds(store->firstWrittenByIndex("outbox", "status", "pending")),
              (std::vector<std::string>{"m-early", "m-a", "m-b", "m-late", "m-none"}));
    // The order check above reads pending entries through the index; this one makes sure the table
    // itself holds the same five.
    EXPECT_EQ(store->count("outbox"), 5u);
    EXPECT_TRUE(store->get("sale", "s1"));
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});
    // Entries written from now on go after them, whatever their time says.
    store->put("outbox", {{"mutation_id", "m-0"},
                          {"created_at", "2000-01-01T00:00:00.000Z"},
                          {"status", "pending"},
                          {"payload", Json::object()}});
    // Its time is the earliest and its id sorts before the others, so coming last shows that only
    // the order of writing counts after the upgrade.
    EXPECT_EQ(mutationIds(store->firstWrittenByIndex("outbox", "status", "pending")).back(), "m-0");
}

// A schema 2 store as this till wrote it: the sale table with its record and two indexes
// only, no kept columns, no tally.
TEST_F(SchemaUpkeepTest, ASchema2StoreIsUpgradedWithTheSalesBriefsAndTheKeptCount) {
    // The two sales differ in what a brief could lose: a null customer against a set one, an
    // amount as number and as text, 2.0 with its fraction, a status that is absent or set, and a
    // mark that is an object.
    const Json sales = Json::parse(R"([
      {"id":"s1","number":"INV-1","sold_at":"2024-05-01T10:00:00.000Z","kind":"sale",
       "customer_id":null,"grand_total":1250.5,"due_total":0,"items":[{"name":"Rice"}]},
      {"id":"s2","number":"INV-2","sold_at":"2024-05-01T11:00:00.000Z","kind":"return",
       "customer_id":"c-7","grand_total":"99.50","due_total":2.0,"status":"void",
       "voided_at":{"by":"x"}}
    ])");
    {
        auto store = reopen();
        exec(*store, "DROP TABLE \"sale\"");
        // Whatever the first open put into this table is removed, so the counts checked at the end
        // cannot be left over from it.
        exec(*store, "DELETE FROM \"meta\"");
        // The old table has four columns, and the inserts below name none of them, so their values
        // must follow this order: key, document, number, time of sale.
        exec(*store,
             "CREATE TABLE \"sale\" (k1 NOT NULL COLLATE u16, doc TEXT NOT NULL, \"x_number\" "
             "COLLATE u16, \"x_sold_at\" COLLATE u16, UNIQUE(k1))");
        exec(*store,
             "CREATE INDEX \"sale.number\" ON \"sale\"(\"x_number\", k1) WHERE \"x_number\" IS "
             "NOT NULL");
        exec(*store,
             "CREATE INDEX \"sale.sold_at\" ON \"sale\"(\"x_sold_at\", k1) WHERE \"x_sold_at\" "
             "IS NOT NULL");
        for (const Json& sale : sales) {
            exec(*store, "INSERT INTO \"sale\" VALUES ('" + sale["id"].get<std::string>() + "', '" +
                             sale.dump() + "', '" + sale["number"].get<std::string>() + "', '" +
                             sale["sold_at"].get<std::string>() + "')");
        }
        // A record whose text no longer reads keeps it, and is listed by what was indexed.
        exec(*store,
             "INSERT INTO \"sale\" VALUES ('s3', '{\"id\":\"s3\",', 'INV-3', "
             "'2024-05-01T12:00:00.000Z')");
        // The documents are empty, so the counts after the upgrade can come only from the x_status
        // column: two pending, and m3 rejected.
        for (const char* id : {"m1", "m2", "m3"}) {
            exec(*store, std::string("INSERT INTO \"outbox\" (k1, doc, \"x_status\") VALUES ('") +
                             id + "', '{}', '" + (id[1] == '3' ? "rejected" : "pending") + "')");
        }
        exec(*store, "PRAGMA user_version=2");
    }
    auto store = reopen();
    EXPECT_EQ(scalar(*store, "PRAGMA user_version"), std::to_string(store::kSchemaVersion));
    // SQLite's own check compares the indexes with the rows, so an index left half filled by the
    // upgrade would show here.
    EXPECT_EQ(scalar(*store, "PRAGMA integrity_check"), "ok");
    const auto briefs = store->listBriefByIndex("sale", "sold_at", Order::Descending);
    ASSERT_EQ(briefs.size(), 3u);
    // The document of s3 cannot be parsed, so its brief holds only what the columns give: the key,
    // the number and the time.
    EXPECT_EQ(briefs[0].dump(),
              R"({"id":"s3","number":"INV-3","sold_at":"2024-05-01T12:00:00.000Z"})");
    // Comparing the dumped text also pins the order of the keys and the form of each value:
    // "99.50" stays text and 2.0 does not become 2.
    EXPECT_EQ(briefs[1].dump(),
              R"({"id":"s2","number":"INV-2","sold_at":"2024-05-01T11:00:00.000Z",)"
              R"("kind":"return","customer_id":"c-7","grand_total":"99.50","due_total":2.0,)"
              R"("status":"void","voided_at":{"by":"x"}})");
    // A null customer is kept as null, while status and voided_at, which the sale never had, stay
    // absent. The items are left out of a brief.
    EXPECT_EQ(briefs[2].dump(),
              R"({"id":"s1","number":"INV-1","sold_at":"2024-05-01T10:00:00.000Z",)"
              R"("kind":"sale","customer_id":null,"grand_total":1250.5,"due_total":0})");
    // The whole record still has its items; the upgrade adds to the row and leaves the document as
    // it was.
    EXPECT_EQ(*store->get("sale", "s1"), sales[0]);
    // A damaged record can be listed, but reading it in full is an error of its own kind and not
    // an empty result.
    EXPECT_THROW(store->get("sale", "s3"), DamagedRecordError);
    EXPECT_EQ(store->getAllByIndex("sale", "number", "INV-2").size(), 1u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 2u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "rejected"), 1u);
}

TEST_F(SchemaUpkeepTest, ReplacingAnEntryKeepsItsPlaceAndANewEntryFollowsEveryEntryThere) {
    auto store = reopen();
    for (const char* id : {"m-1", "m-2", "m-3"}) {
        store->put("outbox", {{"mutation_id", id}, {"status", "pending"}});
    }
    // Update changes one field and the put below replaces the whole entry. Neither may move the
    // entry to the end, or a changed entry would be pushed after later ones.
    store->update("outbox", "m-1", {{"note", "replaced"}});
    store->put("outbox", {{"mutation_id", "m-2"}, {"status", "pending"}, {"again", true}});
    EXPECT_EQ(mutationIds(store->firstWrittenByIndex("outbox", "status", "pending")),
              (std::vector<std::string>{"m-1", "m-2", "m-3"}));
    // Takes away the last entry before adding one, so the new entry has to find its place behind
    // m-2 with the highest place now free.
    store->remove("outbox", "m-3");
    store->put("outbox", {{"mutation_id", "m-0"}, {"status", "pending"}});
    // The limit cuts the list from the front: two of the three entries, the first ones written.
    EXPECT_EQ(mutationIds(store->firstWrittenByIndex("outbox", "status", "pending", 2)),
              (std::vector<std::string>{"m-1", "m-2"}));
    EXPECT_EQ(mutationIds(store->firstWrittenByIndex("outbox", "status", "pending")).back(), "m-0");
    // Sales keep no order of writing, so asking for it is refused instead of answered in some
    // other order.
    EXPECT_THROW(store->firstWrittenByIndex("sale", "number", "x"), StoreError);
}

TEST_F(SchemaUpkeepTest, AMissingOrChangedIndexIsMadeAgainAndAnIndexNoLongerKeptIsDropped) {
    {
        auto store = reopen();
        store->put("product_variant", {{"id", "v1"}, {"barcode", "8964000000011"}});
        store->put("customer", {{"id", "c1"}, {"phone", "0300-1234567"}});
        store->put("outbox", {{"mutation_id", "m1"}, {"status", "pending"}});
    }
    // Three different faults at once: one index gone, one with the right name but built on the
    // wrong column, and one the schema does not keep. The second shows that comparing names is not
    // enough.
    alter(
        "DROP INDEX \"product_variant.barcode\"; DROP INDEX \"customer.phone\";"
        "CREATE INDEX \"customer.phone\" ON \"customer\"(k1);"
        "CREATE INDEX \"outbox.status\" ON \"outbox\"(k1)");
    auto store = reopen();
    const auto barcode = store::findTable("product_variant")->index("barcode");
    // The text SQLite keeps for the index must equal the schema's word for word, so a repaired
    // index is the same as a newly made one.
    EXPECT_EQ(
        scalar(*store, "SELECT sql FROM sqlite_schema WHERE name = 'product_variant.barcode'"),
        barcode->schemaSql);
    EXPECT_EQ(scalar(*store, "SELECT sql FROM sqlite_schema WHERE name = 'customer.phone'"),
              store::findTable("customer")->index("phone")->schemaSql);
    EXPECT_EQ(scalar(*store, "SELECT count(*) FROM sqlite_schema WHERE name = 'outbox.status'"),
              "0");
    // The records were written before the damage, so finding them by these values shows the search
    // works for old rows too, not just for new ones.
    EXPECT_EQ(store->getAllByIndex("product_variant", "barcode", "8964000000011").size(), 1u);
    EXPECT_EQ(store->getAllByIndex("customer", "phone", "0300-1234567").size(), 1u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 1u);
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});
}

// A store written while the pulled tables still kept an index on every field they index
// (the same schema version): opened, it loses the indexes nothing reads by, keeps the
// barcode's, keeps every record, and answers every search by those fields as before.
TEST_F(SchemaUpkeepTest, AStoreWithTheIndexesNoLongerKeptLosesThemAndAnswersAsBefore) {
    {
        auto store = reopen();
        // p2 is put before p1 in the same category, so the later result p1, p2 comes from the ids
        // and not from the order of writing.
        store->put("product", {{"id", "p2"}, {"name", "Tea"}, {"category_id", "c1"}});
        store->put("product", {{"id", "p1"}, {"name", "چائے"}, {"category_id", "c1"}});
        store->put("product", {{"id", "p3"}, {"name", "Rice"}, {"category_id", "c2"}});
        store->put(
            "product_variant",
            {{"id", "v1"}, {"product_id", "p1"}, {"sku", "T-1"}, {"barcode", "8964000000011"}});
        store->put("payment_method", {{"id", "pm1"}, {"kind", "cash"}});
        store->put("category", {{"id", "c1"}, {"name", "Drinks"}});
        store->put("stock_level", {{"id", "s1"}, {"variant_id", "v1"}, {"branch_id", "b1"}});
    }
    // The indexes as the build before made them, word for word.
    const char* kDropped[] = {
        "product.name",           "product.category_id",  "product_variant.product_id",
        "product_variant.sku",    "payment_method.kind",  "category.name",
        "stock_level.variant_id", "stock_level.branch_id"};
    std::string create;
    for (const std::string name : kDropped) {
        const std::string table = name.substr(0, name.find('.'));
        const std::string column = "\"x_" + name.substr(name.find('.') + 1) + "\"";
        // For "product.name" this gives CREATE INDEX "product.name" ON "product"("x_name", k1)
        // WHERE "x_name" IS NOT NULL; the part before the dot names the table, the part after it
        // the column.
        create += "CREATE INDEX \"" + name + "\" ON \"" + table + "\"(" + column + ", k1) WHERE " +
                  column + " IS NOT NULL;";
    }
    alter(create);
    auto store = reopen();
    for (const char* name : kDropped) {
        // Each name is looked up alone, so a failure tells which index was left behind.
        EXPECT_EQ(scalar(*store, std::string("SELECT count(*) FROM sqlite_schema WHERE name = '") +
                                     name + "'"),
                  "0")
            << name;
    }
    EXPECT_EQ(
        scalar(*store, "SELECT sql FROM sqlite_schema WHERE name = 'product_variant.barcode'"),
        store::findTable("product_variant")->index("barcode")->schemaSql);
    // Reduces records to their ids in the order returned, so both the choice of records and their
    // order are compared.
    const auto ids = [](const std::vector<Json>& records) {
        std::vector<std::string> out;
        for (const Json& r : records) out.push_back(r["id"]);
        return out;
    };
    // Records with an equal value come in the order of their ids, as an index on the value and k1
    // would give them.
    EXPECT_EQ(ids(store->getAllByIndex("product", "category_id", "c1")),
              (std::vector<std::string>{"p1", "p2"}));
    // Texts by UTF-16, Latin before Urdu: the order the index gave.
    EXPECT_EQ(ids(store->listByIndex("product", "name", Order::Ascending)),
              (std::vector<std::string>{"p3", "p2", "p1"}));
    // From here on the searches use fields whose index was just dropped, apart from the barcode,
    // which still has one.
    EXPECT_EQ(ids(store->getAllByIndex("product_variant", "sku", "T-1")),
              std::vector<std::string>{"v1"});
    EXPECT_EQ(ids(store->getAllByIndex("product_variant", "product_id", "p1")),
              std::vector<std::string>{"v1"});
    EXPECT_EQ(ids(store->getAllByIndex("product_variant", "barcode", "8964000000011")),
              std::vector<std::string>{"v1"});
    EXPECT_EQ(store->countByIndex("payment_method", "kind", "cash"), 1u);
    EXPECT_EQ(ids(store->getAllByIndex("category", "name", "Drinks")),
              std::vector<std::string>{"c1"});
    EXPECT_EQ(store->countByIndex("stock_level", "branch_id", "b1"), 1u);
    EXPECT_EQ(store->get("product", "p1")->at("name"), "چائے");
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});
    // A new version of a record is found by its new value only.
    store->put("product", {{"id", "p2"}, {"name", "Green tea"}, {"category_id", "c2"}});
    // p2 moved from c1 to c2 and now stands beside p3; the old name below must find nothing.
    EXPECT_EQ(ids(store->getAllByIndex("product", "category_id", "c2")),
              (std::vector<std::string>{"p2", "p3"}));
    EXPECT_EQ(store->getAllByIndex("product", "name", "Tea").size(), 0u);
}

// A store written by the till of schema 3 (tests/data/store/schema3.db: three sales of this
// device, one pulled, a customer, a product, four outbox entries of which the first was
// refused): opened, it keeps every record, the outbox's order and counts and the counters,
// loses the indexes it no longer keeps, and goes on numbering the outbox after its entries.
TEST_F(SchemaUpkeepTest, AStoreWrittenBySchema3IsUpgradedKeepingEveryRecordAndTheOutboxOrder) {
    // Works on a copy, since opening the store upgrades the file in place and the test data must
    // stay as schema 3.
    std::filesystem::copy_file(std::filesystem::path(QUENDRIX_TEST_DATA) / "store/schema3.db",
                               path());
    std::vector<std::string> pendingBefore;
    std::vector<std::string> salesBefore;
    {
        sqlite3* db = openRaw(path());
        sqlite3_stmt* s = nullptr;
        // Reads the expected order straight from the old file by its write-order column, before
        // any upgrade can touch it.
        sqlite3_prepare_v2(db, "SELECT k1 FROM outbox WHERE x_status = 'pending' ORDER BY w", -1,
                           &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            pendingBefore.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db, "SELECT doc FROM sale ORDER BY k1", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            salesBefore.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        // The raw connection is closed before the store opens the file, so the upgrade has it
        // alone.
        sqlite3_close(db);
    }
    // Guards the comparisons below: two empty lists would be equal and prove nothing.
    ASSERT_EQ(pendingBefore.size(), 3u);
    ASSERT_EQ(salesBefore.size(), 4u);

    auto store = reopen();
    EXPECT_EQ(scalar(*store, "PRAGMA user_version"), std::to_string(store::kSchemaVersion));
    for (const char* gone : {"sale.number", "outbox.status", "outbox.created_at"}) {
        EXPECT_EQ(scalar(*store, std::string("SELECT count(*) FROM sqlite_schema WHERE name = '") +
                                     gone + "'"),
                  "0")
            << gone;
    }
    // Compares the table's whole definition, so an outbox that kept its old columns under the new
    // version number would fail.
    EXPECT_EQ(scalar(*store, "SELECT sql FROM sqlite_schema WHERE name = 'outbox'"),
              store::findTable("outbox")->schemaSql);
    EXPECT_EQ(mutationIds(store->firstWrittenByIndex("outbox", "status", "pending")),
              pendingBefore);
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 3u);
    EXPECT_EQ(store->countByIndex("outbox", "status", "rejected"), 1u);
    // The refused entry must keep the reason it was refused with, not only its status.
    EXPECT_EQ(store->firstWrittenByIndex("outbox", "status", "rejected").at(0)["error"], "stock");

    std::vector<std::string> salesAfter;
    for (const Json& sale : store->all("sale")) salesAfter.push_back(sale.dump());
    std::vector<std::string> salesBeforeParsed;
    // The stored text is parsed and dumped again, as the store's records are, so spacing in the
    // old file makes no difference while each value and the order of the sales still do.
    for (const std::string& text : salesBefore)
        salesBeforeParsed.push_back(Json::parse(text).dump());
    EXPECT_EQ(salesAfter, salesBeforeParsed);
    const auto briefs = store->listBriefByIndex("sale", "sold_at", Order::Descending);
    ASSERT_EQ(briefs.size(), 4u);
    // Newest first puts the oldest sale last; its brief must carry the status as well as the
    // number.
    EXPECT_EQ(briefs.at(3)["number"], "INV-D02-000009");
    EXPECT_EQ(briefs.at(3)["status"], "void");
    EXPECT_EQ(store->getAllByIndex("sale", "number", "INV-D07-000001").size(), 1u);
    // The counters must come through unchanged: a lost one would start the numbering again and
    // give out numbers already used.
    EXPECT_EQ(getSetting(*store, "counter:INV"), Json(2));
    EXPECT_EQ(getSetting(*store, "counter:PAY"), Json(3));
    EXPECT_EQ(getSetting(*store, "counter:RET"), Json(1));
    EXPECT_EQ(getSetting(*store, "cursor"), Json(12));
    EXPECT_EQ(store->getAllByIndex("product_variant", "barcode", "8964000000011").size(), 1u);
    EXPECT_EQ(store->getAllByIndex("customer", "name", "Amna Bibi").size(), 1u);
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});

    store->put("outbox", {{"mutation_id", "m-new"},
                          {"created_at", "2000-01-01T00:00:00.000Z"},
                          {"status", "pending"}});
    const auto pending = mutationIds(store->firstWrittenByIndex("outbox", "status", "pending"));
    ASSERT_EQ(pending.size(), 4u);
    // The new entry carries a time from 2000 and still goes last, so numbering continues after the
    // entries brought over.
    EXPECT_EQ(pending.back(), "m-new");
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 4u);
    // Opening it again finds it in order and changes nothing.
    store.reset();
    // The store was closed just above; this one lives only until the end of the statement, so the
    // file is again opened alone.
    EXPECT_EQ(mutationIds(reopen()->firstWrittenByIndex("outbox", "status", "pending")), pending);
}

TEST_F(SchemaUpkeepTest, AMissingTableOfPulledRecordsIsMadeAgainAndTheFeedPulledAgain) {
    {
        auto store = reopen();
        // A cursor that is set shows the later 0 to be a reset and not a value that was never
        // there.
        putSetting(*store, "cursor", "c-981");
        store->put("sale", {{"id", "s1"}});
    }
    alter("DROP TABLE \"product\"");
    auto store = reopen();
    // The table is back but empty: its records are not in the file any more and can only come from
    // the feed.
    EXPECT_EQ(store->count("product"), 0u);
    store->put("product", {{"id", "p1"}, {"name", "Tea"}});
    EXPECT_EQ(store->listByIndex("product", "name", Order::Ascending).size(), 1u);
    // With the cursor at 0 the pull starts from the beginning. Left at its old place, it would
    // skip the products lost with the table.
    EXPECT_EQ(getSetting(*store, "cursor"), Json(0));
    // The device's own sale is untouched by the repair of a pulled table.
    EXPECT_TRUE(store->get("sale", "s1"));
}

TEST_F(SchemaUpkeepTest, AMissingOrChangedTableOfTheDevicesOwnRecordsIsRefused) {
    struct Case {
        const char* sql;
        // Words expected in the error's detail, which names the table at fault.
        const char* found;
    };
    for (const Case& c :
         {Case{"DROP TABLE \"outbox\"", "no table \"outbox\""},
          Case{"DROP TABLE \"meta\"", "no table \"meta\""},
          Case{"DROP TABLE \"sale\"", "no table \"sale\""},
          Case{"DROP TABLE \"customer\"", "no table \"customer\""},
          Case{"DROP TABLE \"other\"", "no table \"other\""},
          Case{"DROP TABLE \"sale\"; CREATE TABLE \"sale\" (k1, doc)", "\"sale\" is not as"}}) {
        SCOPED_TRACE(c.sql);
        TempDir fresh;
        const std::string file = (fresh.path() / "business-pos.db").string();
        // The store is a temporary and closes at the end of this statement, before the file is
        // altered.
        openLocalStore(file)->put("product", {{"id", "p1"}});
        alterFile(file, c.sql);
        try {
            openLocalStore(file);
            // Notes the failure without leaving the loop, so the other tables are still tried.
            ADD_FAILURE() << "opened";
        } catch (const StoreRefusedError& e) {
            // The message itself is a fixed text; the table and the path of the file are in the
            // detail.
            EXPECT_STREQ(e.what(), kStoreIncompleteText);
            EXPECT_NE(e.detail().find(c.found), std::string::npos) << e.detail();
            EXPECT_NE(e.detail().find(file), std::string::npos) << e.detail();
        }
        // Nothing was made or changed on the way.
        sqlite3* db = openRaw(file);
        // Counts through a raw connection, since the store refuses to open. The one product put
        // above must still be there.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM product", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), 1);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

TEST_F(SchemaUpkeepTest, AStoreOfANewerSchemaIsRefused) {
    reopen();
    // Taken from the current version, so the case stays one step ahead when the schema moves on.
    alter("PRAGMA user_version=" + std::to_string(store::kSchemaVersion + 1));
    try {
        reopen();
        FAIL() << "opened";
    } catch (const StoreRefusedError& e) {
        EXPECT_STREQ(e.what(), kStoreNewerText);
    }
}

TEST_F(SchemaUpkeepTest, ADamagedStoreIsRefusedAtTheStartWithTheWayOut) {
    {
        auto store = reopen();
        for (int i = 0; i < 50; ++i) store->put("product", {{"id", "p" + std::to_string(i)}});
        store->put("sale", {{"id", "s1"}});
    }
    testing::damageTable(path(), "product");
    try {
        // Opens through openCheckedStore, and the damage has to be reported here and not at the
        // first read of a product.
        openCheckedStore(path());
        FAIL() << "opened a damaged store";
    } catch (const StoreRefusedError& e) {
        EXPECT_STREQ(e.what(), kStoreDamagedText);
        // The detail names the file, so whoever helps knows which one to look at.
        EXPECT_NE(e.detail().find(path()), std::string::npos) << e.detail();
    }
}

TEST_F(SchemaUpkeepTest, AFileThatIsNoDatabaseIsRefusedAsDamagedAndLeftAsItIs) {
    {
        std::ofstream out(path(), std::ios::binary);
        // The file must have content: SQLite takes an empty file for a new database and would
        // simply fill it.
        out << std::string(8192, 'n');
    }
    // The plus turns each lambda into a plain function pointer. Two lambdas have different types
    // and could not stand in one list.
    for (auto open : {+[](const std::string& p) { openLocalStore(p); },
                      +[](const std::string& p) { openCheckedStore(p); }}) {
        try {
            open(path());
            ADD_FAILURE() << "opened a text file as a store";
        } catch (const StoreRefusedError& e) {
            EXPECT_STREQ(e.what(), kStoreDamagedText);
            // These words are part of SQLite's own message for a file without its header, so the
            // detail must pass that message on.
            EXPECT_NE(e.detail().find("not a database"), std::string::npos) << e.detail();
        }
    }
    std::ifstream in(path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    // Refusing must come before any write, so the bytes on disk are compared with what was put
    // there.
    EXPECT_EQ(content, std::string(8192, 'n')) << "the file was changed";
}

TEST_F(SchemaUpkeepTest, TheStoreAndItsJournalFilesAreTheOwnersAlone) {
    // With this mask a new file would normally be open to reading by others, so the 0600 below has
    // to come from the store and not from the settings of the machine running the test.
    const mode_t old = umask(022);
    {
        auto store = reopen();
        store->put("meta", {{"key", "k"}, {"value", 1}});
        // Looked at while the store is open, since SQLite normally removes the -wal and -shm files
        // when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat st {};
            ASSERT_EQ(stat((path() + suffix).c_str(), &st), 0) << suffix;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
        }
    }
    // A file left open to others by an older version is closed to them on opening.
    chmod(path().c_str(), 0644);
    // Opening alone has to close the file to others; nothing is written to it by the test.
    reopen();
    struct stat st {};
    ASSERT_EQ(stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The mask belongs to the whole process, so later tests would otherwise run with this one.
    umask(old);
}

}  // namespace
}  // namespace quendrix
