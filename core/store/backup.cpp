#include "core/store/backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <system_error>

#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/platform/private_files.h"
#include "core/store/integrity.h"
#include "core/store/local_store.h"
#include "core/store/store_schema.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDailyPrefix = "business-pos-";

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

[[noreturn]] void fail(sqlite3* db, const std::string& doing) {
    throw StoreError(doing + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void openFile(Connection& c, const fs::path& file, int flags) {
    if (sqlite3_open_v2(file.string().c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
        fail(c.db, "Cannot open " + file.string());
    }
    sqlite3_busy_timeout(c.db, 15000);
}

// Copies the whole of `from` into `to` in one step, so the copy is of one moment: in WAL mode
// the till's writes go on meanwhile.
void copyDatabase(sqlite3* from, sqlite3* to, const std::string& doing) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) fail(to, doing);
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        throw StoreError(doing + ": " + sqlite3_errstr(rc));
    }
}

int pageSize(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        size = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    return size;
}

// Writes a copy of the store at `storePath` to `target` whole or not at all.
void writeCopy(const std::string& storePath, const fs::path& target) {
    const fs::path part = target.string() + ".part";
    std::error_code ignored;
    fs::remove(part, ignored);
    keepFilePrivate(part);
    try {
        Connection source;
        openFile(source, storePath, SQLITE_OPEN_READONLY);
        {
            Connection copy;
            openFile(copy, part, SQLITE_OPEN_READWRITE);
            copyDatabase(source.db, copy.db, "Cannot copy the store to " + target.string());
        }
        syncToDisk(part);
        fs::rename(part, target);
        syncToDisk(target.parent_path());
    } catch (...) {
        fs::remove(part, ignored);
        throw;
    }
}

bool isDay(const std::string& text) {
    static const std::regex kDay(R"(\d{4}-\d{2}-\d{2})");
    return std::regex_match(text, kDay);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

fs::path backupFolder(const std::string& storePath) {
    return fs::path(storePath).parent_path() / "backups";
}

std::vector<BackupCopy> listBackups(const std::string& storePath) {
    std::vector<BackupCopy> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(backupFolder(storePath), ec)) {
        const std::string name = entry.path().filename().string();
        const std::string prefix = kDailyPrefix;
        if (name.size() != prefix.size() + 10 + 3 || name.rfind(prefix, 0) != 0 ||
            name.substr(name.size() - 3) != ".db") {
            continue;
        }
        const std::string day = name.substr(prefix.size(), 10);
        if (isDay(day) && entry.is_regular_file(ec)) copies.push_back({day, entry.path()});
    }
    std::sort(copies.begin(), copies.end(),
              [](const BackupCopy& a, const BackupCopy& b) { return a.day > b.day; });
    return copies;
}

bool backupStoreForDay(const std::string& storePath, const std::string& day) {
    if (!isDay(day)) throw StoreError("A backup is named by its day, YYYY-MM-DD: " + day);
    const fs::path folder = backupFolder(storePath);
    preparePrivateFolder(folder);
    const fs::path target = folder / (kDailyPrefix + day + ".db");
    std::error_code ec;
    const bool made = !fs::exists(target, ec);
    if (made) writeCopy(storePath, target);
    // After the clock was set back the day's copy may not be among the newest; it stays.
    std::size_t kept = 1;
    for (const BackupCopy& copy : listBackups(storePath)) {
        if (copy.day == day) continue;
        if (kept < kBackupsKept) {
            ++kept;
        } else {
            fs::remove(copy.file, ec);
        }
    }
    return made;
}

bool backupStoreIfDue(const std::string& storePath) {
    const LocalDateTime now = toLocal(nowMillis());
    return backupStoreForDay(storePath, std::to_string(now.year) + "-" + twoDigits(now.month) +
                                            "-" + twoDigits(now.day));
}

fs::path restoreBackup(const std::string& storePath, const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw StoreError("No backup at " + file.string());
    // Only a sound store of a schema this till reads goes back in place of the shop's; the
    // copy itself is only read.
    if (const auto problems = storeFileProblems(file.string()); !problems.empty()) {
        throw StoreRefusedError(kStoreDamagedText, file.string() + ": " + problems[0]);
    }
    {
        Connection copy;
        openFile(copy, file, SQLITE_OPEN_READONLY);
        sqlite3_stmt* s = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(copy.db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            version = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
        if (version < 1 || version > store::kSchemaVersion) {
            throw StoreRefusedError(
                version > store::kSchemaVersion ? kStoreNewerText : kStoreIncompleteText,
                file.string() + ": schema version " + std::to_string(version));
        }
    }
    const fs::path folder = backupFolder(storePath);
    preparePrivateFolder(folder);
    const LocalDateTime t = toLocal(nowMillis());
    const fs::path kept =
        folder /
        ("business-pos-replaced-" + std::to_string(t.year) + twoDigits(t.month) + twoDigits(t.day) +
         "-" + twoDigits(t.hour) + twoDigits(t.minute) + twoDigits(t.second) + ".db");
    if (fs::exists(storePath, ec)) {
        try {
            writeCopy(storePath, kept);
        } catch (const StoreError&) {
            // A damaged store cannot be read whole: keep its files as they are instead.
            fs::copy_file(storePath, kept, fs::copy_options::overwrite_existing);
            if (fs::exists(storePath + "-wal", ec)) {
                fs::copy_file(storePath + "-wal", kept.string() + "-wal",
                              fs::copy_options::overwrite_existing);
            }
        }
    }
    try {
        auto store = openLocalStore(storePath);
        store.reset();
    } catch (const StoreRefusedError&) {
        // Kept above; a refused file is made anew and the copy written into it.
        fs::remove(storePath + "-wal", ec);
        fs::remove(storePath + "-shm", ec);
        fs::remove(storePath, ec);
    }
    {
        keepFilePrivate(storePath);
        Connection source;
        openFile(source, file, SQLITE_OPEN_READONLY);
        Connection target;
        openFile(target, storePath, SQLITE_OPEN_READWRITE);
        // A copy of other pages (a store made before they were 8 KiB) cannot go into a file in
        // WAL: the file goes over to a rollback journal for the copy, which stays one step
        // under it, and opening it below puts it back in WAL.
        if (pageSize(source.db) != pageSize(target.db)) {
            if (sqlite3_exec(target.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
                fail(target.db, "Cannot put the backup back at " + storePath);
            }
        }
        copyDatabase(source.db, target.db, "Cannot put the backup back at " + storePath);
    }
    // An older copy is brought up to this build's schema.
    openLocalStore(storePath);
    return kept;
}

}  // namespace quendrix
