// A disk that fails on purpose, for tests: an SQLite VFS over the default unix one that
// routes the files under a FaultDisk's folder through a model of what the disk has made
// durable. It fails the Nth write, sync or lock, and plays back a power cut: the files go
// back to what was synced, as a machine that lost its power finds them. Thread-safe; files
// outside every FaultDisk's folder pass through untouched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace quendrix::testing {

// Writes include truncations; locks are the file locks and the WAL index's locks that
// SQLite asks for (never the releases).
enum class IoPoint { Write, Sync, Lock };

struct IoCounts {
    int writes = 0;
    int syncs = 0;
    int locks = 0;

    int of(IoPoint point) const;
};

struct DiskState;

class FaultDisk {
  public:
    // Makes the fault VFS SQLite's default (once per process) and takes the files under
    // `folder` (the store, its -wal) in charge. One FaultDisk per folder at a time.
    explicit FaultDisk(const std::filesystem::path& folder);
    ~FaultDisk();
    FaultDisk(const FaultDisk&) = delete;
    FaultDisk& operator=(const FaultDisk&) = delete;

    // Forgets the model, the counts and any plan, and switches the power on, leaving the
    // files as they are: what they hold now counts as synced.
    void reset();

    // Points met since the last reset, failed and cut ones included.
    IoCounts counts() const;

    // The n-th point (from 1) of that kind from now on fails with `sqliteCode` (an
    // SQLITE_IOERR_* code, SQLITE_FULL, SQLITE_BUSY ...), once.
    void failAt(IoPoint point, int n, int sqliteCode);
    // The power goes off right after the n-th write or sync from now on (counted together):
    // every later read, write, sync, lock and open on this disk fails.
    void cutPowerAfter(int n);
    void cutPowerNow();
    bool powerIsOff() const;
    // Whether a planned failure or power cut has happened since the last reset.
    bool planFired() const;

    // After a power cut, once every connection to the disk's files is closed: each file goes
    // back to what the disk had synced (with a seed, each write since then survives or not
    // at random, as a disk that reorders its writes may leave it; in write order), the
    // WAL index (-shm) goes, and the power comes back on with the model forgotten.
    void powerOn(std::optional<std::uint32_t> keepSomeUnsyncedSeed = std::nullopt);

  private:
    std::shared_ptr<DiskState> m_state;
};

}  // namespace quendrix::testing
