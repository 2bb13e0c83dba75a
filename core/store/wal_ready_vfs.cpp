#include "core/store/wal_ready_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace quendrix::store {
namespace {

sqlite3_vfs* g_lower = nullptr;
sqlite3_vfs g_vfs;
// The unix VFS writes at most 128 KiB in one call.
constexpr int kZerosPerWrite = 64 * 1024;
const char g_zeros[kZerosPerWrite] = {};

// Plain C layout: SQLite allocates it with the lower VFS's file after it and sees its start
// as the sqlite3_file. Only a WAL has this form; any other file is the lower file itself.
struct WalFile {
    sqlite3_file base;
    sqlite3_file* real;
    // Bytes up to here are on the disk (as far as this connection knows).
    sqlite3_int64 ready;
    // A flush since the last growth: this WAL's commits are made durable, so the growth pays
    // for itself. WALs written without flushes (a pull at synchronous=NORMAL) grow as SQLite
    // grows them, and gain no flush of ours.
    bool flushed;
    // Nothing written since the last flush: the last commit was flushed.
    bool flushedLast;
};

constexpr std::size_t kRealOffset = (sizeof(WalFile) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

WalFile* walFile(sqlite3_file* file) { return reinterpret_cast<WalFile*>(file); }
const sqlite3_io_methods& real(WalFile* f) { return *f->real->pMethods; }

int learnSize(WalFile* f) {
    sqlite3_int64 size = 0;
    const int rc = real(f).xFileSize(f->real, &size);
    if (rc == SQLITE_OK) f->ready = size;
    return rc;
}

// Zeros from the file's end to `target`, flushed. SQLite's recovery reads frames only up to
// the first one whose salt and checksum do not match, so zeros past the last frame are never
// read as one, and a crash midway leaves only zeros. A full disk gets its bytes back.
int appendZeros(WalFile* f, sqlite3_int64 target) {
    const sqlite3_int64 size = f->ready;
    for (sqlite3_int64 at = size; at < target;) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(target - at, kZerosPerWrite));
        const int rc = real(f).xWrite(f->real, g_zeros, n, at);
        if ((rc & 0xff) == SQLITE_FULL) {
            real(f).xTruncate(f->real, size);
            return rc;
        }
        if (rc != SQLITE_OK) return rc;
        at += n;
    }
    const int rc = real(f).xSync(f->real, SQLITE_SYNC_NORMAL);
    if (rc == SQLITE_OK) f->ready = target;
    return rc;
}

// Makes the WAL's bytes up to `end` ready, to the next whole chunk, before a write that would
// go past them.
int prepare(WalFile* f, sqlite3_int64 end) {
    // Another connection may have grown the file since this one looked.
    int rc = learnSize(f);
    if (rc != SQLITE_OK || end <= f->ready) return rc;
    rc = appendZeros(f, (end + kWalReadyChunk - 1) / kWalReadyChunk * kWalReadyChunk);
    // The growth waits for the next flush, which pays for it. With no room to grow ahead
    // the frames may still fit, written as SQLite would.
    f->flushed = false;
    return (rc & 0xff) == SQLITE_FULL ? SQLITE_OK : rc;
}

int walClose(sqlite3_file* file) { return real(walFile(file)).xClose(walFile(file)->real); }

int walRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    WalFile* f = walFile(file);
    return real(f).xRead(f->real, buffer, amount, offset);
}

int walWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    WalFile* f = walFile(file);
    // The header is written at each start of the WAL, when another connection may have cut
    // the file: a moment to learn its size anew.
    if (offset == 0) {
        if (const int rc = learnSize(f); rc != SQLITE_OK) return rc;
    }
    if (f->flushed && offset + amount > f->ready) {
        if (const int rc = prepare(f, offset + amount); rc != SQLITE_OK) return rc;
    }
    f->flushedLast = false;
    return real(f).xWrite(f->real, buffer, amount, offset);
}

int walTruncate(sqlite3_file* file, sqlite3_int64 size) {
    WalFile* f = walFile(file);
    const int rc = real(f).xTruncate(f->real, size);
    f->ready = std::min(f->ready, size);
    return rc;
}

int walSync(sqlite3_file* file, int flags) {
    WalFile* f = walFile(file);
    const int rc = real(f).xSync(f->real, flags);
    if (rc == SQLITE_OK) f->flushed = f->flushedLast = true;
    return rc;
}

int walFileSize(sqlite3_file* file, sqlite3_int64* size) {
    WalFile* f = walFile(file);
    return real(f).xFileSize(f->real, size);
}

int walLock(sqlite3_file* file, int level) {
    WalFile* f = walFile(file);
    return real(f).xLock(f->real, level);
}

int walUnlock(sqlite3_file* file, int level) {
    WalFile* f = walFile(file);
    return real(f).xUnlock(f->real, level);
}

int walCheckReservedLock(sqlite3_file* file, int* out) {
    WalFile* f = walFile(file);
    return real(f).xCheckReservedLock(f->real, out);
}

int walFileControl(sqlite3_file* file, int op, void* arg) {
    WalFile* f = walFile(file);
    return real(f).xFileControl(f->real, op, arg);
}

int walSectorSize(sqlite3_file* file) {
    WalFile* f = walFile(file);
    return real(f).xSectorSize(f->real);
}

int walDeviceCharacteristics(sqlite3_file* file) {
    WalFile* f = walFile(file);
    return real(f).xDeviceCharacteristics(f->real);
}

// Version 1: a WAL has no shared memory of its own (that is the database file's) and is
// never mapped.
const sqlite3_io_methods kWalMethods = {
    1,
    walClose,
    walRead,
    walWrite,
    walTruncate,
    walSync,
    walFileSize,
    walLock,
    walUnlock,
    walCheckReservedLock,
    walFileControl,
    walSectorSize,
    walDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int readyOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!(flags & SQLITE_OPEN_WAL)) return g_lower->xOpen(g_lower, name, file, flags, outFlags);
    auto* f = walFile(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    f->real->pMethods = nullptr;
    const int rc = g_lower->xOpen(g_lower, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        return rc;
    }
    f->ready = 0;
    f->flushed = f->flushedLast = false;
    f->base.pMethods = &kWalMethods;
    return SQLITE_OK;
}

int readyDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_lower->xDelete(g_lower, name, syncDir);
}
int readyAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_lower->xAccess(g_lower, name, flags, out);
}
int readyFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_lower->xFullPathname(g_lower, name, size, out);
}
void* readyDlOpen(sqlite3_vfs*, const char* name) { return g_lower->xDlOpen(g_lower, name); }
void readyDlError(sqlite3_vfs*, int size, char* out) { g_lower->xDlError(g_lower, size, out); }
void (*readyDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_lower->xDlSym(g_lower, handle, symbol);
}
void readyDlClose(sqlite3_vfs*, void* handle) { g_lower->xDlClose(g_lower, handle); }
int readyRandomness(sqlite3_vfs*, int size, char* out) {
    return g_lower->xRandomness(g_lower, size, out);
}
int readySleep(sqlite3_vfs*, int micros) { return g_lower->xSleep(g_lower, micros); }
int readyCurrentTime(sqlite3_vfs*, double* out) { return g_lower->xCurrentTime(g_lower, out); }
int readyGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_lower->xGetLastError(g_lower, size, out);
}
int readyCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_lower->xCurrentTimeInt64(g_lower, out);
}

WalFile* ourWal(sqlite3_file* wal) {
    return wal && wal->pMethods == &kWalMethods ? walFile(wal) : nullptr;
}

}  // namespace

bool walWantsGrowth(sqlite3_file* wal, long long end) {
    WalFile* f = ourWal(wal);
    if (!f || !f->flushedLast) return false;
    const sqlite3_int64 wanted = end + kWalReadyChunk / 2;
    // The file may have grown since this connection looked: one look before waking anyone.
    return f->ready < wanted && learnSize(f) == SQLITE_OK && f->ready < wanted;
}

int growWalAhead(sqlite3_file* wal, long long end) {
    WalFile* f = ourWal(wal);
    if (!f) return SQLITE_OK;
    const int rc = learnSize(f);
    if (rc != SQLITE_OK || f->ready >= end + kWalReadyChunk / 2) return rc;
    return appendZeros(f, (end / kWalReadyChunk + 2) * kWalReadyChunk);
}

const char* walReadyVfs() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK) return;
        g_lower = sqlite3_vfs_find(nullptr);
        // Version 2 at least, for the current time in milliseconds that SQLite asks for.
        if (!g_lower || g_lower->iVersion < 2) return;
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 2;
        g_vfs.szOsFile =
            std::max(g_lower->szOsFile, static_cast<int>(kRealOffset) + g_lower->szOsFile);
        g_vfs.mxPathname = g_lower->mxPathname;
        g_vfs.zName = "quendrix-wal-ready";
        g_vfs.xOpen = readyOpen;
        g_vfs.xDelete = readyDelete;
        g_vfs.xAccess = readyAccess;
        g_vfs.xFullPathname = readyFullPathname;
        g_vfs.xDlOpen = readyDlOpen;
        g_vfs.xDlError = readyDlError;
        g_vfs.xDlSym = readyDlSym;
        g_vfs.xDlClose = readyDlClose;
        g_vfs.xRandomness = readyRandomness;
        g_vfs.xSleep = readySleep;
        g_vfs.xCurrentTime = readyCurrentTime;
        g_vfs.xGetLastError = readyGetLastError;
        g_vfs.xCurrentTimeInt64 = readyCurrentTimeInt64;
        registered = sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
    });
    return registered ? g_vfs.zName : nullptr;
}

}  // namespace quendrix::store
