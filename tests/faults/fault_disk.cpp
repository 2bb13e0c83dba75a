/*
 * Puts a SQLite VFS in front of the unix one that can fail a chosen write, sync or lock, or cut
 * the power. Files under a FaultDisk's folder share its DiskState: writes reach the real file at
 * once but wait in a model as unsynced until a sync folds them into the durable copy. powerOn()
 * then rewrites the real files from that model, which is how unsynced work gets lost. One mutex
 * guards the state of all disks. The first FaultDisk must exist before the first store opens,
 * because its VFS has to become the default.
 */
#include "tests/faults/fault_disk.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace quendrix::testing {

int IoCounts::of(IoPoint point) const {
    switch (point) {
        case IoPoint::Write:
            return writes;
        case IoPoint::Sync:
            return syncs;
        case IoPoint::Lock:
            return locks;
    }
    return 0;
}

// What one file holds on the platters, and what only sits in the operating system's cache.
struct FileModel {
    // One write or one truncation. The order in the list matters, because replaying it must give
    // the same bytes as the calls did.
    struct Change {
        bool truncate = false;
        sqlite3_int64 offset = 0;  // truncate: the new size
        std::string bytes;
    };
    // An empty string is a different case: a file that exists with no bytes in it.
    std::optional<std::string> durable;  // none: the file is not on the disk at all
    std::vector<Change> unsynced;
};

// Held by the FaultDisk and by each file opened on it, so a file closed after the disk is gone
// still finds its state.
struct DiskState {
    std::string folder;  // with a trailing separator
    std::map<std::string, FileModel> files;
    IoCounts counts;
    // Counts only operations that succeeded, while `counts` also takes in attempts that failed.
    int writesAndSyncs = 0;
    struct Failure {
        IoPoint point;
        // Compared with the running count of its point since the last reset, not with the calls
        // made after planning.
        int n;
        int code;
    };
    std::optional<Failure> failure;
    int cutAfter = 0;  // 0: no cut planned
    bool off = false;
    bool fired = false;
};

namespace {

// Not recursive: diskOf, modelOf, meet and afterDurabilityPoint expect the caller to hold it and
// do not lock it themselves.
std::mutex g_mutex;
// Searched in order of creation, so when one folder lies inside another the disk made first gets
// the file.
std::vector<std::shared_ptr<DiskState>> g_disks;
sqlite3_vfs* g_unix = nullptr;
// Static because SQLite keeps the pointer it is given at registration.
sqlite3_vfs g_vfs;

std::shared_ptr<DiskState> diskOf(const char* path) {
    // SQLite opens some temporary files without a name; they belong to no disk.
    if (!path) return nullptr;
    const std::string_view name(path);
    for (const auto& disk : g_disks) {
        // The separator at the end of the folder matters: "/t/a/" matches "/t/a/x.db" but not
        // "/t/ab/x.db".
        if (name.substr(0, disk->folder.size()) == disk->folder) return disk;
    }
    return nullptr;
}

std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives no value, so it stays distinct from an empty one.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void apply(std::string& content, const FileModel::Change& change) {
    const auto offset = static_cast<std::size_t>(change.offset);
    if (change.truncate) {
        content.resize(offset);
        return;
    }
    // A write past the end fills the gap with zeros, as a real file does: 2 bytes at offset 6 of a
    // 4-byte file give 8 bytes, with bytes 4 and 5 zero.
    if (content.size() < offset + change.bytes.size()) content.resize(offset + change.bytes.size());
    std::copy(change.bytes.begin(), change.bytes.end(), content.begin() + change.offset);
}

// The model of `path`, made when first needed: what the file holds now counts as synced.
FileModel& modelOf(DiskState& disk, const std::string& path) {
    auto found = disk.files.find(path);
    if (found != disk.files.end()) return found->second;
    FileModel& model = disk.files[path];
    // Reads the real file, so this has to happen before the operation at hand changes it.
    model.durable = readWhole(path);
    return model;
}

// Counts a point of `disk` and answers the planned failure when this is it (0: go on).
int meet(DiskState& disk, IoPoint point) {
    int& count = point == IoPoint::Write  ? disk.counts.writes
                 : point == IoPoint::Sync ? disk.counts.syncs
                                          : disk.counts.locks;
    ++count;
    if (disk.failure && disk.failure->point == point && disk.failure->n == count) {
        disk.fired = true;
        const int code = disk.failure->code;
        // A plan fires once: the same operation goes through when it is tried again. The code is
        // copied first because reset() destroys it.
        disk.failure.reset();
        return code;
    }
    return 0;
}

// After a write or sync went through: the power cut planned right after it.
void afterDurabilityPoint(DiskState& disk) {
    ++disk.writesAndSyncs;
    // The operation that reaches the count has already succeeded and still reports success; the
    // next one meets the dead disk.
    if (disk.cutAfter > 0 && disk.writesAndSyncs == disk.cutAfter) {
        disk.off = true;
        disk.fired = true;
    }
}

// Kept outside FaultFile because it holds C++ objects, while SQLite supplies only raw memory and
// runs no constructors.
struct OpenFile {
    std::shared_ptr<DiskState> disk;  // none: not on a fault disk
    std::string path;
    bool modelled = false;  // the main database, its WAL or its journal
};

// Plain C layout: SQLite allocates it (with the unix VFS's file after it) and sees its start
// as the sqlite3_file.
struct FaultFile {
    // Must stay the first member, since self() casts SQLite's pointer straight to a FaultFile.
    sqlite3_file base;
    sqlite3_file* real;
    OpenFile* open;
};

// Rounds the size up so that the unix file behind it starts suitably aligned. With 8-byte pointers
// and an alignment of 16, 24 becomes (24 + 15) / 16 * 16 = 32.
constexpr std::size_t kRealOffset = (sizeof(FaultFile) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

FaultFile* self(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file); }
const sqlite3_io_methods* realMethods(FaultFile* f) { return f->real->pMethods; }

int faultClose(sqlite3_file* file) {
    FaultFile* f = self(file);
    // Closing works without power too, so a test can always release its connections and their
    // descriptors.
    const int rc = realMethods(f)->xClose(f->real);
    delete f->open;
    f->open = nullptr;
    return rc;
}

int faultRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    FaultFile* f = self(file);
    if (f->open->disk) {
        // Held only for the power check. Reads are not counted and cannot be picked for a planned
        // failure.
        std::lock_guard lock(g_mutex);
        if (f->open->disk->off) return SQLITE_IOERR_READ;
    }
    return realMethods(f)->xRead(f->real, buffer, amount, offset);
}

// A write or a truncation: counted, failed when planned, passed on by `pass`, and kept in
// the model as not yet synced.
template <typename Pass>
int changeFile(FaultFile* f, int powerOffCode, FileModel::Change change, Pass pass) {
    if (!f->open->disk) return pass();
    std::lock_guard lock(g_mutex);
    DiskState& disk = *f->open->disk;
    // Without power every file in the folder refuses, also those that are not modelled.
    if (disk.off) return powerOffCode;
    // Other files, such as temporary ones, are neither counted nor kept, so they do not shift the
    // numbers a test plans with.
    if (!f->open->modelled) return pass();
    // A planned failure returns before `pass`, so neither the real file nor the model changes.
    if (const int code = meet(disk, IoPoint::Write)) return code;
    // Must come before `pass`: a model first made afterwards would read the new bytes from the
    // file and count them as synced.
    FileModel& model = modelOf(disk, f->open->path);
    const int rc = pass();
    if (rc == SQLITE_OK) {
        model.unsynced.push_back(std::move(change));
        afterDurabilityPoint(disk);
    }
    return rc;
}

int faultWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    FaultFile* f = self(file);
    const auto* bytes = static_cast<const char*>(buffer);
    // The bytes are copied because the buffer belongs to SQLite and is needed here long after this
    // call.
    return changeFile(f, SQLITE_IOERR_WRITE, {false, offset, std::string(bytes, bytes + amount)},
                      [&] { return realMethods(f)->xWrite(f->real, buffer, amount, offset); });
}

int faultTruncate(sqlite3_file* file, sqlite3_int64 size) {
    FaultFile* f = self(file);
    return changeFile(f, SQLITE_IOERR_TRUNCATE, {true, size, {}},
                      [&] { return realMethods(f)->xTruncate(f->real, size); });
}

int faultSync(sqlite3_file* file, int flags) {
    FaultFile* f = self(file);
    if (!f->open->disk) return realMethods(f)->xSync(f->real, flags);
    std::lock_guard lock(g_mutex);
    DiskState& disk = *f->open->disk;
    if (disk.off) return SQLITE_IOERR_FSYNC;
    if (!f->open->modelled) return realMethods(f)->xSync(f->real, flags);
    // A failed sync keeps the changes in the unsynced list, so a later sync can still make them
    // durable.
    if (const int code = meet(disk, IoPoint::Sync)) return code;
    // The model is what counts as durable here; the real fsync would only cost time.
    FileModel& model = modelOf(disk, f->open->path);
    // A file not yet on the disk starts from nothing here, so even a sync without changes makes it
    // exist after a power cut.
    std::string content = model.durable.value_or(std::string());
    for (const auto& change : model.unsynced) apply(content, change);
    model.durable = std::move(content);
    model.unsynced.clear();
    afterDurabilityPoint(disk);
    return SQLITE_OK;
}

int faultFileSize(sqlite3_file* file, sqlite3_int64* size) {
    FaultFile* f = self(file);
    return realMethods(f)->xFileSize(f->real, size);
}

int faultLock(sqlite3_file* file, int level) {
    FaultFile* f = self(file);
    if (f->open->disk) {
        std::lock_guard lock(g_mutex);
        if (f->open->disk->off) return SQLITE_IOERR_LOCK;
        if (f->open->modelled) {
            // The real lock has not been asked for at this point, so a planned failure leaves the
            // lock state as it was.
            if (const int code = meet(*f->open->disk, IoPoint::Lock)) return code;
        }
    }
    return realMethods(f)->xLock(f->real, level);
}

int faultUnlock(sqlite3_file* file, int level) {
    FaultFile* f = self(file);
    // Releasing a lock is neither counted nor refused, even without power, so connections can
    // still wind down.
    return realMethods(f)->xUnlock(f->real, level);
}

int faultCheckReservedLock(sqlite3_file* file, int* out) {
    FaultFile* f = self(file);
    return realMethods(f)->xCheckReservedLock(f->real, out);
}

int faultFileControl(sqlite3_file* file, int op, void* arg) {
    FaultFile* f = self(file);
    return realMethods(f)->xFileControl(f->real, op, arg);
}

int faultSectorSize(sqlite3_file* file) {
    FaultFile* f = self(file);
    return realMethods(f)->xSectorSize(f->real);
}

int faultDeviceCharacteristics(sqlite3_file* file) {
    FaultFile* f = self(file);
    return realMethods(f)->xDeviceCharacteristics(f->real);
}

int faultShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
    FaultFile* f = self(file);
    return realMethods(f)->xShmMap(f->real, page, pageSize, extend, out);
}

int faultShmLock(sqlite3_file* file, int offset, int n, int flags) {
    FaultFile* f = self(file);
    // Only taking a lock counts, not letting it go. These locks on the WAL index share one count
    // with the ordinary file locks, so a planned lock failure can land on either kind.
    if (f->open->disk && !(flags & SQLITE_SHM_UNLOCK)) {
        std::lock_guard lock(g_mutex);
        if (f->open->disk->off) return SQLITE_IOERR_SHMLOCK;
        if (const int code = meet(*f->open->disk, IoPoint::Lock)) return code;
    }
    return realMethods(f)->xShmLock(f->real, offset, n, flags);
}

void faultShmBarrier(sqlite3_file* file) {
    FaultFile* f = self(file);
    realMethods(f)->xShmBarrier(f->real);
}

int faultShmUnmap(sqlite3_file* file, int deleteFlag) {
    FaultFile* f = self(file);
    if (f->open->disk) {
        std::lock_guard lock(g_mutex);
        if (f->open->disk->off) deleteFlag = 0;  // a machine without power deletes nothing
    }
    return realMethods(f)->xShmUnmap(f->real, deleteFlag);
}

// Version 2: shared memory but no memory-mapped reads, so every read passes through here.
const sqlite3_io_methods kMethods = {
    2,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    nullptr,
    nullptr,
};

int faultOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<FaultFile*>(file);
    // SQLite calls xClose only on a file whose methods are set. While this stays null, the failing
    // returns below leave it nothing to close.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    f->real->pMethods = nullptr;
    // Owned here until the open succeeds, so the early returns free it.
    auto open = std::make_unique<OpenFile>();
    bool existed = false;
    {
        std::lock_guard lock(g_mutex);
        open->disk = diskOf(name);
        if (open->disk) {
            if (open->disk->off) return SQLITE_CANTOPEN;
            open->path = name;
            open->modelled =
                (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
            std::error_code ignored;
            // Asked before xOpen, which may create the file and would make the answer always yes.
            existed = std::filesystem::exists(open->path, ignored);
        }
    }
    // Runs without the mutex. The unix VFS gets its own pointer, not the wrapper's, because it
    // finds its private data there; the forwarding functions below do the same.
    const int rc = g_unix->xOpen(g_unix, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // An xOpen that fails may still have set the methods, and such a file has to be closed.
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        return rc;
    }
    if (open->modelled) {
        std::lock_guard lock(g_mutex);
        // What was there before this disk saw the file counts as synced.
        if (!open->disk->files.count(open->path)) {
            // A file this open has just created has no durable state, so a power cut before its
            // first sync removes it. One that already has a model keeps its unsynced changes when
            // it is opened again.
            open->disk->files[open->path].durable = existed ? readWhole(open->path) : std::nullopt;
        }
    }
    // From here the FaultFile owns the object, and faultClose deletes it.
    f->open = open.release();
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int faultDelete(sqlite3_vfs*, const char* name, int syncDir) {
    std::lock_guard lock(g_mutex);
    const std::shared_ptr<DiskState> disk = diskOf(name);
    if (disk && disk->off) return SQLITE_IOERR_DELETE;
    const int rc = g_unix->xDelete(g_unix, name, syncDir);
    if (rc == SQLITE_OK && disk) {
        auto found = disk->files.find(name);
        // A deletion counts as durable at once. The empty model makes powerOn() leave the file
        // missing unless it was created again and then synced, or some of its new writes survive.
        if (found != disk->files.end()) found->second = FileModel{};
    }
    return rc;
}

int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    // Answers from the real file system, even without power.
    return g_unix->xAccess(g_unix, name, flags, out);
}
int faultFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_unix->xFullPathname(g_unix, name, size, out);
}
void* faultDlOpen(sqlite3_vfs*, const char* name) { return g_unix->xDlOpen(g_unix, name); }
void faultDlError(sqlite3_vfs*, int size, char* out) { g_unix->xDlError(g_unix, size, out); }
void (*faultDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_unix->xDlSym(g_unix, handle, symbol);
}
void faultDlClose(sqlite3_vfs*, void* handle) { g_unix->xDlClose(g_unix, handle); }
int faultRandomness(sqlite3_vfs*, int size, char* out) {
    return g_unix->xRandomness(g_unix, size, out);
}
int faultSleep(sqlite3_vfs*, int micros) { return g_unix->xSleep(g_unix, micros); }
int faultCurrentTime(sqlite3_vfs*, double* out) { return g_unix->xCurrentTime(g_unix, out); }
int faultGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_unix->xGetLastError(g_unix, size, out);
}
int faultCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_unix->xCurrentTimeInt64(g_unix, out);
}

void installOnce() {
    static std::once_flag once;
    // If the function throws, the flag stays unset and the next FaultDisk tries again. Once
    // registered, the VFS stays for the rest of the process and passes files outside the disks
    // through.
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK) throw std::runtime_error("SQLite does not start");
        // The store's own VFS wraps the default one it finds first: it must find this one.
        if (sqlite3_vfs_find("quendrix-wal-ready")) {
            throw std::runtime_error("the fault disk must be made before the first store opens");
        }
        // Must come before the registration below, or the lookup would return this VFS and each
        // call would end up calling itself.
        g_unix = sqlite3_vfs_find(nullptr);
        if (!g_unix) throw std::runtime_error("SQLite has no default VFS");
        g_vfs = sqlite3_vfs{};
        // Version 2 is the first with xCurrentTimeInt64; the system call hooks of version 3 are
        // not offered.
        g_vfs.iVersion = 2;
        // SQLite allocates this many bytes for each file, so it has to hold the wrapper, the
        // padding and the unix file.
        g_vfs.szOsFile = static_cast<int>(kRealOffset) + g_unix->szOsFile;
        g_vfs.mxPathname = g_unix->mxPathname;
        g_vfs.zName = "quendrix-fault-disk";
        g_vfs.xOpen = faultOpen;
        g_vfs.xDelete = faultDelete;
        g_vfs.xAccess = faultAccess;
        g_vfs.xFullPathname = faultFullPathname;
        g_vfs.xDlOpen = faultDlOpen;
        g_vfs.xDlError = faultDlError;
        g_vfs.xDlSym = faultDlSym;
        g_vfs.xDlClose = faultDlClose;
        g_vfs.xRandomness = faultRandomness;
        g_vfs.xSleep = faultSleep;
        g_vfs.xCurrentTime = faultCurrentTime;
        g_vfs.xGetLastError = faultGetLastError;
        g_vfs.xCurrentTimeInt64 = faultCurrentTimeInt64;
        // The 1 makes it the default, so code that opens a database without naming a VFS lands
        // here.
        if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK) {
            throw std::runtime_error("the fault VFS cannot be registered");
        }
    });
}

}  // namespace

FaultDisk::FaultDisk(const std::filesystem::path& folder) : m_state(std::make_shared<DiskState>()) {
    installOnce();
    // Files are matched by the start of their path, so the folder is made absolute with its
    // symbolic links resolved. It does not have to exist yet.
    m_state->folder = std::filesystem::weakly_canonical(std::filesystem::absolute(folder)).string();
    if (m_state->folder.back() != '/') m_state->folder += '/';
    std::lock_guard lock(g_mutex);
    g_disks.push_back(m_state);
}

FaultDisk::~FaultDisk() {
    std::lock_guard lock(g_mutex);
    // New opens in the folder are no longer matched, while files still open keep their state, and
    // any plan in it, through their own pointer.
    g_disks.erase(std::remove(g_disks.begin(), g_disks.end(), m_state), g_disks.end());
}

void FaultDisk::reset() {
    std::lock_guard lock(g_mutex);
    // The state is cleared in place because open files point to the same object, and the folder
    // has to survive so that paths still match. With the models gone, what the files hold now
    // counts as synced.
    const std::string folder = m_state->folder;
    *m_state = DiskState{};
    m_state->folder = folder;
}

IoCounts FaultDisk::counts() const {
    std::lock_guard lock(g_mutex);
    return m_state->counts;
}

void FaultDisk::failAt(IoPoint point, int n, int sqliteCode) {
    std::lock_guard lock(g_mutex);
    // Counted from now on, with 1 as the next operation: after 5 writes, failAt(Write, 2) waits
    // for the 7th. With 0 the number has already passed and the plan does not fire.
    m_state->failure = DiskState::Failure{point, m_state->counts.of(point) + n, sqliteCode};
}

void FaultDisk::cutPowerAfter(int n) {
    std::lock_guard lock(g_mutex);
    // Writes and syncs count together: after 10 of them, a 3 cuts the power right after the 13th.
    // An operation that fails does not count.
    m_state->cutAfter = m_state->writesAndSyncs + n;
}

void FaultDisk::cutPowerNow() {
    std::lock_guard lock(g_mutex);
    // Does not set `fired`, since nothing was planned.
    m_state->off = true;
}

bool FaultDisk::powerIsOff() const {
    std::lock_guard lock(g_mutex);
    return m_state->off;
}

bool FaultDisk::planFired() const {
    // True after a planned failure as well as after a planned cut, until reset() or powerOn()
    // clears it.
    std::lock_guard lock(g_mutex);
    return m_state->fired;
}

void FaultDisk::powerOn(std::optional<std::uint32_t> keepSomeUnsyncedSeed) {
    std::lock_guard lock(g_mutex);
    // The same seed keeps the same changes on each run, since the generator is fixed by the
    // standard and the map is walked in path order.
    std::mt19937 random(keepSomeUnsyncedSeed.value_or(0));
    for (auto& [path, model] : m_state->files) {
        std::optional<std::string> content = model.durable;
        if (keepSomeUnsyncedSeed) {
            for (const auto& change : model.unsynced) {
                // Each change is kept or lost on its own, so a later write can survive without an
                // earlier one: of three, perhaps the first and the third. Real disks may reorder
                // unsynced writes this way.
                if (random() % 2 == 0) continue;
                // A file that was never synced still appears when at least one of its changes
                // survives.
                if (!content) content.emplace();
                apply(*content, change);
            }
        }
        std::error_code ignored;
        if (!content) {
            // Never synced and nothing kept: the file is gone after the restart.
            std::filesystem::remove(path, ignored);
            continue;
        }
        // Overwrites the real file, which already holds the unsynced writes, with only what
        // survived.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content->data(), static_cast<std::streamsize>(content->size()));
        if (!out) throw std::runtime_error("cannot restore " + path);
    }
    // The WAL index lives in shared memory: a machine that starts again has none of it.
    std::error_code ignored;
    // Only the folder itself is searched, not its subfolders. With the error code a missing folder
    // gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(m_state->folder, ignored)) {
        const std::string name = entry.path().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    // Counts, plans and models start afresh with the power on, so what was just restored becomes
    // the new durable state.
    const std::string folder = m_state->folder;
    *m_state = DiskState{};
    m_state->folder = folder;
}

}  // namespace quendrix::testing
