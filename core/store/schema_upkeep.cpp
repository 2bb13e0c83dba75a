#include <map>
#include <string>
#include <vector>

#include "core/store/kept_columns.h"
#include "core/store/local_store.h"
#include "core/store/schema_upkeep_internal.h"
#include "core/store/store_schema.h"

namespace quendrix::store {
namespace {

[[noreturn]] void fail(sqlite3* db) { throw StoreError(sqlite3_errmsg(db)); }

void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db);
}

int userVersion(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) != SQLITE_OK) fail(db);
    const int rc = sqlite3_step(s);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) fail(db);
    return version;
}

// name -> CREATE statement of every table and index the file declares.
std::map<std::string, std::string> declared(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT name, sql FROM sqlite_schema WHERE type IN ('table', 'index', 'trigger') "
            "AND sql IS NOT NULL",
            -1, &s, nullptr) != SQLITE_OK) {
        fail(db);
    }
    std::map<std::string, std::string> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.emplace(name ? name : "", sql ? sql : "");
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) fail(db);
    return out;
}

bool changeLogInOrder(const std::map<std::string, std::string>& found) {
    const auto table = found.find("changed");
    return table != found.end() && table->second == changeLog().schemaSql;
}

// The triggers that kept the change log and the tally before the store's write path did: left
// in a store, they would write what is no longer read.
std::vector<std::string> retiredTriggers(const std::map<std::string, std::string>& found) {
    std::vector<std::string> out;
    for (const std::string& name : retiredTallyTriggers()) {
        if (found.count(name)) out.push_back(name);
    }
    for (const std::string& table : changeLog().tables) {
        for (const char* mark : {"~+", "~=", "~-"}) {
            std::string name = table;
            name += mark;
            if (found.count(name)) out.push_back(std::move(name));
        }
    }
    return out;
}

bool derivedInOrder(const std::map<std::string, std::string>& found) {
    return changeLogInOrder(found) && retiredTriggers(found).empty();
}

bool inOrder(const std::map<std::string, std::string>& found) {
    for (const TableDef& t : tables()) {
        auto table = found.find(t.name);
        if (table == found.end() || table->second != t.schemaSql) return false;
        for (const IndexDef& ix : t.indexes) {
            auto index = found.find(ix.name);
            if (ix.unindexed) {
                if (index != found.end()) return false;
            } else if (index == found.end() || index->second != ix.schemaSql) {
                return false;
            }
        }
    }
    return derivedInOrder(found);
}

// The change log holds marks only: made again empty.
void remakeDerived(sqlite3* db, const std::map<std::string, std::string>& found) {
    for (const std::string& name : retiredTriggers(found))
        exec(db, "DROP TRIGGER \"" + name + "\"");
    if (!changeLogInOrder(found)) {
        if (found.count("changed")) exec(db, "DROP TABLE \"changed\"");
        exec(db, changeLog().schemaSql);
    }
}

void createIndexes(sqlite3* db, const TableDef& t) {
    for (const IndexDef& ix : t.indexes) {
        if (!ix.unindexed) exec(db, ix.create);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) !=
        SQLITE_OK) {
        fail(db);
    }
    return s;
}

// Schema 2 kept nothing of a sale beside its record: the table is made again with the kept
// columns, read from each record (a damaged record keeps its text and leaves them empty).
void upgradeFrom2(sqlite3* db) {
    const TableDef& sale = *findTable("sale");
    exec(db, "ALTER TABLE \"sale\" RENAME TO \"sale_schema2\"");
    exec(db, sale.createTable);
    sqlite3_stmt* read =
        prepare(db, "SELECT k1, doc, \"x_number\", \"x_sold_at\" FROM \"sale_schema2\"");
    sqlite3_stmt* write = prepare(db, sale.insert);
    int rc;
    try {
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
            const Json doc =
                Json::parse(text, text + sqlite3_column_bytes(read, 1), nullptr, false);
            int pos = 1;
            for (int col = 0; col < 4; ++col) {
                if (sqlite3_bind_value(write, pos++, sqlite3_column_value(read, col)) != SQLITE_OK)
                    fail(db);
            }
            for (const std::string& field : sale.keptFields) {
                const Json* value = nullptr;
                if (doc.is_object()) {
                    auto it = doc.find(field);
                    if (it != doc.end()) value = &*it;
                }
                bindKept(write, pos++, value);
            }
            if (sqlite3_step(write) != SQLITE_DONE) fail(db);
            sqlite3_reset(write);
        }
        if (rc != SQLITE_DONE) fail(db);
    } catch (...) {
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        throw;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    exec(db, "DROP TABLE \"sale_schema2\"");
    createIndexes(db, sale);
}

void createTable(sqlite3* db, const TableDef& t) {
    exec(db, t.createTable);
    createIndexes(db, t);
}

// Schema 1 kept no write order: the outbox is made again with one, its entries numbered in
// the order the push took them until now (created_at, entries outside that index last,
// ties by mutation id).
void upgradeFrom1(sqlite3* db) {
    const TableDef& outbox = *findTable("outbox");
    exec(db, "ALTER TABLE \"outbox\" RENAME TO \"outbox_schema1\"");
    exec(db, outbox.createTable);
    exec(db,
         "INSERT INTO \"outbox\" (k1, doc, \"x_created_at\", \"x_status\") SELECT k1, doc, "
         "\"x_created_at\", \"x_status\" FROM \"outbox_schema1\" ORDER BY \"x_created_at\" IS "
         "NULL, \"x_created_at\", k1");
    exec(db, "DROP TABLE \"outbox_schema1\"");
    createIndexes(db, outbox);
}

// The outbox as schema 5 made it: no column for the counts, which triggers kept in meta.
constexpr const char* kOutboxSchema5 =
    "CREATE TABLE \"outbox\" (w INTEGER PRIMARY KEY, k1 NOT NULL COLLATE u16, doc TEXT NOT NULL, "
    "\"x_created_at\" COLLATE u16, \"x_status\" COLLATE u16)";
// Schema 4 had a unique index on the mutation id too, one more B-tree that every entry wrote.
// Schemas 2 and 3 had the same with w numbered by AUTOINCREMENT.
constexpr const char* kOutboxSchema4 =
    "CREATE TABLE \"outbox\" (w INTEGER PRIMARY KEY, k1 NOT NULL COLLATE u16, doc TEXT NOT NULL, "
    "\"x_created_at\" COLLATE u16, \"x_status\" COLLATE u16, UNIQUE(k1))";

bool isOutboxOfSchema2To5(const std::string& sql) {
    std::string autoincrement = kOutboxSchema4;
    const std::string order = "w INTEGER PRIMARY KEY";
    autoincrement.insert(autoincrement.find(order) + order.size(), " AUTOINCREMENT");
    return sql == kOutboxSchema5 || sql == kOutboxSchema4 || sql == autoincrement;
}

// Schemas 2 to 5: the outbox is made again in this build's form, each entry keeping its write
// number (the order and the place of refused entries stay) and carrying no counts, so meta's
// rows hold them: the tally is counted again into them.
void upgradeOutboxFrom5(sqlite3* db, const std::map<std::string, std::string>& found) {
    const TableDef& outbox = *findTable("outbox");
    // Any other table is not one this till made: the check after the upgrade refuses it.
    const auto table = found.find("outbox");
    if (table == found.end() || !isOutboxOfSchema2To5(table->second)) return;
    exec(db, "ALTER TABLE \"outbox\" RENAME TO \"outbox_before\"");
    exec(db, outbox.createTable);
    exec(db,
         "INSERT INTO \"outbox\" (w, k1, doc, \"x_created_at\", \"x_status\") SELECT w, k1, "
         "doc, \"x_created_at\", \"x_status\" FROM \"outbox_before\" ORDER BY w");
    exec(db, "DROP TABLE \"outbox_before\"");
    createIndexes(db, outbox);
}

// Under the write lock: brings the file to this build's schema, or refuses it.
void upkeepLocked(sqlite3* db) {
    int version = userVersion(db);
    if (version > kSchemaVersion || version < 0) {
        throw StoreRefusedError(kStoreNewerText,
                                "the store has schema version " + std::to_string(version) +
                                    ", this till reads version " + std::to_string(kSchemaVersion));
    }
    if (version == 0) {
        for (const TableDef& t : tables()) createTable(db, t);
    } else {
        if (version == 1 && declared(db).count("outbox")) upgradeFrom1(db);
        if (version >= 2 && version <= 5) upgradeOutboxFrom5(db, declared(db));
        if (version <= 2 && declared(db).count("sale")) upgradeFrom2(db);
        // Schemas 2 to 4 kept the counts in a table of their own, one more page per sale,
        // schema 5 by triggers in meta, one more page too.
        if (version <= 4) exec(db, "DROP TABLE IF EXISTS \"tally\"");
        if (version <= 5) {
            const auto tables = declared(db);
            for (const std::string& name : retiredTallyTriggers())
                exec(db, "DROP TRIGGER IF EXISTS \"" + name + "\"");
            if (tables.count("outbox") && tables.count("meta")) {
                for (const std::string& sql : recountTally()) exec(db, sql);
            }
        }
    }
    if (version != kSchemaVersion)
        exec(db, "PRAGMA user_version=" + std::to_string(kSchemaVersion));

    const auto found = declared(db);
    bool refill = false;
    for (const TableDef& t : tables()) {
        auto table = found.find(t.name);
        if (table == found.end()) {
            if (!t.refillable) {
                throw StoreRefusedError(kStoreIncompleteText,
                                        "the store has no table \"" + t.name + "\"");
            }
            createTable(db, t);
            refill = true;
            continue;
        }
        if (table->second != t.schemaSql) {
            throw StoreRefusedError(kStoreIncompleteText,
                                    "the table \"" + t.name + "\" is not as this till makes it");
        }
        for (const IndexDef& ix : t.indexes) {
            auto index = found.find(ix.name);
            if (ix.unindexed) {
                // Kept by earlier builds: a B-tree more to write with every record, which
                // nothing reads by. It holds nothing of its own; its column stays.
                if (index != found.end()) exec(db, "DROP INDEX \"" + ix.name + "\"");
                continue;
            }
            if (index != found.end() && index->second == ix.schemaSql) continue;
            // An index holds nothing of its own: it is built again from its table.
            if (index != found.end()) exec(db, "DROP INDEX \"" + ix.name + "\"");
            exec(db, ix.create);
        }
    }
    if (!derivedInOrder(found)) remakeDerived(db, found);
    if (refill) {
        // Every change of the feed comes again and fills the table made anew.
        exec(db,
             "INSERT INTO \"meta\" (k1, doc) VALUES ('cursor', '{\"key\":\"cursor\",\"value\":0}') "
             "ON CONFLICT(k1) DO UPDATE SET doc = excluded.doc");
    }
}

}  // namespace

void upkeepSchema(sqlite3* db) {
    // The common case reads only: every connection (each sync opens one) passes here.
    if (userVersion(db) == kSchemaVersion && inOrder(declared(db))) return;
    exec(db, "BEGIN IMMEDIATE");
    try {
        upkeepLocked(db);
        exec(db, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace quendrix::store
