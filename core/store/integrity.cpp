/*
 * Runs SQLite's own structure checks and returns what they report as a list of lines. Two of the
 * functions check an open store over its own connection, while storeFileProblems opens a separate
 * one by path. openCheckedStore uses the latter first and opens the store only when the list is
 * empty.
 */
#include "core/store/integrity.h"

#include <filesystem>

#include "core/store/local_store_internal.h"
#include "core/store/utf16_collation.h"

namespace quendrix {
namespace {

std::vector<std::string> checkProblems(sqlite3* db, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) != SQLITE_OK) {
        throw StoreError(sqlite3_errmsg(db));
    }
    std::vector<std::string> problems;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string text = line ? line : "";
        // A sound file answers with the one row "ok"; dropping it makes an empty list mean sound.
        if (text != "ok") problems.push_back(std::move(text));
    }
    if (rc != SQLITE_DONE) {
        // A file damaged badly enough stops the check itself; that is a problem too.
        problems.push_back(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return problems;
}

}  // namespace

// Before the store's upkeep may write to the file. Nothing when the file cannot even be
// opened: opening says why.
std::vector<std::string> storeFileProblems(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::string> problems;
    // An index that uses this collation can only be checked on a connection that knows it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        store::addUtf16Collation(db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 15000);
        try {
            problems = checkProblems(db, "PRAGMA quick_check(100)");
        } catch (const StoreError& e) {
            // The low byte is the primary code: 267, an extended form of SQLITE_CORRUPT, gives 11.
            // Other failures are left for the real opening to report.
            const int code = sqlite3_errcode(db) & 0xff;
            if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) problems.push_back(e.what());
        }
    }
    // Runs after a failed open too, since SQLite may still have handed back a connection.
    sqlite3_close_v2(db);
    return problems;
}

std::vector<std::string> storeIntegrityProblems(LocalStore& store) {
    return checkProblems(LocalStoreAccess::handle(store), "PRAGMA integrity_check(100)");
}

std::vector<std::string> storeQuickCheckProblems(LocalStore& store) {
    return checkProblems(LocalStoreAccess::handle(store), "PRAGMA quick_check(100)");
}

std::unique_ptr<LocalStore> openCheckedStore(const std::string& path) {
    std::error_code ignored;
    // A missing file has nothing to check, and openLocalStore creates it.
    if (std::filesystem::exists(path, ignored)) {
        const std::vector<std::string> problems = storeFileProblems(path);
        if (!problems.empty()) {
            throw StoreRefusedError(kStoreDamagedText, path + ": " + problems[0]);
        }
    }
    return openLocalStore(path);
}

}  // namespace quendrix
