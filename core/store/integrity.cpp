#include "core/store/integrity.h"

#include "core/store/local_store_internal.h"

namespace quendrix {

std::vector<std::string> storeIntegrityProblems(LocalStore& store) {
    sqlite3* db = LocalStoreAccess::handle(store);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(100)", -1, &statement, nullptr) !=
        SQLITE_OK) {
        throw StoreError(sqlite3_errmsg(db));
    }
    std::vector<std::string> problems;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string text = line ? line : "";
        if (text != "ok") problems.push_back(std::move(text));
    }
    if (rc != SQLITE_DONE) {
        // A file damaged badly enough stops the check itself; that is a problem too.
        problems.push_back(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return problems;
}

}  // namespace quendrix
