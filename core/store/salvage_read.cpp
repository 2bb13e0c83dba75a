/*
 * Steps through one table and parses each row's text on its own, so that one bad record does not
 * cost the others. SQLite failures and damaged rows are reported in problems beside the records,
 * while an unknown table throws.
 */
#include "core/store/salvage_read.h"

#include "core/store/local_store_internal.h"
#include "core/store/store_schema.h"

namespace quendrix {

SalvagedRecords salvageRecords(LocalStore& store, std::string_view table) {
    const store::TableDef* t = store::findTable(table);
    if (!t) throw StoreError("The store has no table \"" + std::string(table) + "\"");
    sqlite3* db = LocalStoreAccess::handle(store);
    SalvagedRecords out;
    sqlite3_stmt* s = nullptr;
    const std::string sql = "SELECT doc FROM \"" + t->name + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        out.problems.push_back("table " + t->name + ": " + sqlite3_errmsg(db));
        return out;
    }
    std::size_t damaged = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int n = sqlite3_column_bytes(s, 0);
        // With false as the last argument a parse error gives a discarded value, not an exception;
        // that, a null text and JSON that is no object all count as damaged.
        Json doc = text ? Json::parse(text, text + n, nullptr, false) : Json();
        if (doc.is_object()) {
            out.records.push_back(std::move(doc));
        } else {
            ++damaged;
        }
    }
    if (rc != SQLITE_DONE) {
        // Kept and damaged rows both count: 5 kept and 2 damaged give "up to record 7".
        out.problems.push_back("table " + t->name + " could be read only up to record " +
                               std::to_string(out.records.size() + damaged) + ": " +
                               sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    if (damaged) {
        out.problems.push_back("table " + t->name + ": " + std::to_string(damaged) +
                               " damaged record(s) left out");
    }
    return out;
}

}  // namespace quendrix
