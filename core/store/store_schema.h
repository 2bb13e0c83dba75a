// The fixed schema of the local store: tables, their keys and indexed fields.
// Internal to core/store. Immutable after start-up; any thread may read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::store {

struct IndexDef {
    std::string field;
    std::string column;       // "x_<field>"
    std::string selectEqual;  // records whose field equals ?1, in key order
    std::string countEqual;
    std::string listAsc;  // ?1 = limit (-1: none)
    std::string listDesc;
    // The brief records in that order: key, indexed and kept columns only, never the doc.
    std::string briefAsc;  // ?1 = limit (-1: none)
    std::string briefDesc;
    std::string firstWritten;  // equal to ?1, in write order, ?2 = limit; write-ordered tables
    std::string name;          // the index's name in the file
    // The field's column with no index in the file: the statements above scan the table.
    bool unindexed = false;
    std::string schemaSql;  // its CREATE statement as SQLite keeps it; empty when unindexed
    std::string create;     // the same, made only when missing
    // How many records hold each value, kept by the store's write path among the carried
    // counts (see TableDef::carriesCounts) under kTallyKeyHead + name + ":" + value.
    bool tallied = false;
    std::string countByValue;  // each value and how many records hold it (the tally counted)
};

struct TableDef {
    int number = 0;  // position in allTables(); bit in a transaction's table mask
    std::string name;
    std::vector<std::string> keyFields;  // one, or two for the compound key
    std::vector<IndexDef> indexes;
    // Whether any of them is kept in the file: else a write touches only the table and its key.
    bool indexedFields = false;
    // Fields kept in columns "c_<field>" beside the record so that lists read them without
    // the doc: numbers and texts as they are, any other JSON value as its text in a blob.
    std::vector<std::string> keptFields;
    // The outbox keeps the order in which its records were first written (column w, which
    // never goes back), so the push follows the device's own order whatever its clock says.
    bool writeOrdered = false;
    // Whether the key has a unique index; a write-ordered table's rows are found by w instead.
    bool uniqueKey = true;
    // Records that only ever come from the server: the table can be made again empty and
    // filled by pulling the whole change feed once more.
    bool refillable = false;
    // Its place in changeLog().tables: the tables whose changes the log keeps; -1 for none.
    int logSlot = -1;
    // The outbox's newest row carries the device's counts (the document counters and the
    // tallies) in its column "carry", a JSON object by key, written with the entry itself: a
    // sale writes no page of meta. With no row carrying them, meta's rows hold them.
    bool carriesCounts = false;
    std::string selectCarry;  // the newest row's carry (NULL: none), no row when empty
    std::string setCarry;     // ?1 carry, on the newest row
    // Prepared statement texts, made once from the names above (never from input).
    std::string schemaSql;  // CREATE TABLE as SQLite keeps it in sqlite_schema
    std::string createTable;
    std::string selectOne;
    std::string upsert;
    // The write path inside a transaction: find the row and its index values, then insert,
    // or update the record and only the index columns whose value changed.
    std::string lookup;  // rowid, x_<field>... of the record with key ?1(, ?2)
    std::string insert;  // same parameters as upsert (and then the carry where carried)
    std::vector<std::string>
        updates;  // by bit mask of changed indexes: ?1 doc, ?2.. values, last rowid
    std::string deleteOne;
    // Write-ordered tables: the row of write number ?1 (lookup's columns), its record, removal.
    std::string lookupWritten;
    std::string selectWritten;
    std::string deleteWritten;
    std::string deleteAll;
    std::string selectKeys;  // the key of every record (single-key tables)
    std::string selectAll;
    std::string countAll;

    const IndexDef* index(std::string_view field) const;
};

// The schema version this build reads and writes (PRAGMA user_version).
inline constexpr int kSchemaVersion = 6;

// The head of the keys of the tallied counts: "tally:<index name>:<value>".
inline constexpr std::string_view kTallyKeyHead = "tally:";
// The head of the document counters' keys: "counter:INV".
inline constexpr std::string_view kCounterKeyHead = "counter:";
// Whether the setting of that key is one of the carried counts.
bool isCarriedKey(std::string_view key);
// The key of the count of records whose indexed field holds that text or number.
std::string tallyKey(const IndexDef& ix, std::string_view valueText);

// The triggers that kept the tally in meta before the write path carried it: dropped.
const std::vector<std::string>& retiredTallyTriggers();
// Removes the tally's rows from meta and counts the tallied indexes' values again into meta
// (for a store whose outbox carries no counts yet).
const std::vector<std::string>& recountTally();

// The change log: the keys of the records of product, product_variant and tax_rate that a
// transaction wrote or removed, one row per table and transaction, whose seq is the change
// number of them all (one above the highest there is, so it never goes back). The store's own
// write path keeps it (core/store/change_log.h). It lets the till's catalogue read only the
// records changed since it was built. It holds marks only: made again empty when missing or
// changed.
struct ChangeLogDef {
    std::vector<std::string> tables;  // by TableDef::logSlot
    std::string schemaSql;            // the table
    std::string selectMark;           // the highest change number, 0 when none
    std::string selectSince;          // ?1: table name and keys of the rows after it, by number
    // The newest row's count of keys in the whole log and of those kept by the last tidying.
    std::string selectSize;
    std::string insert;  // ?1 table, ?2 keys, ?3 their count, ?4 keys in the log, ?5 kept
    std::string selectNewestFirst;  // seq, table name, keys
    std::string updateKeys;         // ?1 keys, ?2 their count, ?3 seq
    std::string deleteRow;          // ?1 seq
    std::string setSize;            // ?1 keys in the log and kept, ?2 seq
};
const ChangeLogDef& changeLog();

// The twelve tables in declaration order.
const std::vector<TableDef>& tables();
// The table of that name, or nullptr.
const TableDef* findTable(std::string_view name);

}  // namespace quendrix::store
