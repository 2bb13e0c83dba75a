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
};

struct TableDef {
    int number = 0;  // position in allTables(); bit in a transaction's table mask
    std::string name;
    std::vector<std::string> keyFields;  // one, or two for the compound key
    std::vector<IndexDef> indexes;
    // Prepared statement texts, made once from the names above (never from input).
    std::string createTable;
    std::vector<std::string> createIndexes;
    std::string selectOne;
    std::string upsert;
    // The write path inside a transaction: find the row and its index values, then insert,
    // or update the record and only the index columns whose value changed.
    std::string lookup;  // rowid, x_<field>... of the record with key ?1(, ?2)
    std::string insert;  // same parameters as upsert
    std::vector<std::string>
        updates;  // by bit mask of changed indexes: ?1 doc, ?2.. values, last rowid
    std::string deleteOne;
    std::string selectAll;
    std::string countAll;

    const IndexDef* index(std::string_view field) const;
};

// The twelve tables in declaration order.
const std::vector<TableDef>& tables();
// The table of that name, or nullptr.
const TableDef* findTable(std::string_view name);

}  // namespace quendrix::store
