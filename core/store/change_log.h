// The change log's writing and reading: the keys of catalogue records (product,
// product_variant, tax_rate) a transaction wrote or removed, gathered while it runs and written
// by its commit as one row per table. Internal to core/store; same thread rule as the store.
#pragma once

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix::store {

// A cached statement of the connection for one of the change log's statement texts.
using StatementOf = std::function<sqlite3_stmt*(const std::string& sql)>;

// The keys one open transaction changed, as JSON texts, by table of the log.
class PendingChanges {
  public:
    static constexpr std::size_t kTables = 3;

    // Where a savepoint began: rolling back to it forgets the keys added since.
    struct Point {
        std::array<std::size_t, kTables> size{};
        std::array<std::size_t, kTables> count{};
    };

    // `slot`: TableDef::logSlot of the record's table. Throws StoreError for a key that has
    // no JSON text (not UTF-8).
    void add(int slot, const Json& key);
    Point point() const;
    void rollbackTo(const Point& p);
    void clear();
    bool empty() const;

    // Writes the keys under the caller's write transaction: each table's keys in one row, whose
    // rowid is the change number of them all. When the log holds more than twice the keys it kept
    // after its last tidying, every key but its latest change is taken out. Clears the keys.
    // Throws StoreError when SQLite fails (the caller rolls back).
    void write(sqlite3* db, const StatementOf& statement);

  private:
    std::array<std::string, kTables> m_keys;  // "k1,k2,..." JSON texts
    std::array<std::size_t, kTables> m_count{};
};

// The keys changed after `mark`, each once at its latest change, oldest first.
std::vector<LocalStore::Changed> readChangedSince(sqlite3* db, const StatementOf& statement,
                                                  std::uint64_t mark);

}  // namespace quendrix::store
