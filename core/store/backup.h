// Daily copies of the store in the data folder, and putting one back. The functions open
// connections of their own: call them from any thread (the till runs the daily copy as a
// job), never inside a transaction of the same store on that thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quendrix {

inline constexpr std::size_t kBackupsKept = 7;

// What the till shows when the daily copy fails (an Urdu text of the text table).
inline constexpr const char* kBackupFailedText =
    "آج کی ڈیٹا کاپی (بیک اپ) نہیں بن سکی۔ فروخت جاری رکھیں؛ ایپ اگلی بار کھلنے پر یا اگلے دن پھر "
    "کوشش "
    "کرے گی۔";

struct BackupCopy {
    std::string day;  // local date, YYYY-MM-DD
    std::filesystem::path file;
};

// <folder of the store>/backups
std::filesystem::path backupFolder(const std::string& storePath);

// The daily copies beside the store, newest day first.
std::vector<BackupCopy> listBackups(const std::string& storePath);

// Makes the copy of `day` (local date YYYY-MM-DD) unless there is one, through SQLite's online
// backup (one consistent state while the till goes on writing), written whole or not at all
// and readable by the user alone; then keeps the newest kBackupsKept copies and always the
// one of `day`. Returns whether a copy was made. Throws StoreError.
bool backupStoreForDay(const std::string& storePath, const std::string& day);

// backupStoreForDay for today's local date (the device clock).
bool backupStoreIfDue(const std::string& storePath);

// Puts the copy `file` back as the store at `storePath`. The copy must be a sound store of
// this or an older schema (StoreRefusedError otherwise). The store it replaces is kept first
// as backups/business-pos-replaced-<time>.db, whose path is returned. Close the till first:
// a till still running keeps what it has on screen.
std::filesystem::path restoreBackup(const std::string& storePath,
                                    const std::filesystem::path& file);

}  // namespace quendrix
