// The file system the store's connections open with: SQLite's default one, except that a WAL
// is grown ahead of its writer, in zeros made durable, so a commit writes its frames over
// bytes the disk holds already instead of growing the file (which costs the flush a journal
// commit of the file system's own). The store's checkpointer grows it while the store is at
// rest; a writer that finds no room grows it itself. A WAL file is used by one thread at a
// time, as its connection is.
#pragma once

struct sqlite3_file;

namespace quendrix::store {

// A WAL grows by this much at a time.
inline constexpr long long kWalReadyChunk = 1 << 20;

// The name to open a store connection with: registered on first use over the VFS that is
// SQLite's default at that moment (a test's fault disk installs itself before). Null when it
// cannot be registered: the connection then opens with the default.
const char* walReadyVfs();

// Whether the WAL `wal` (SQLITE_FCNTL_JOURNAL_POINTER of a connection opened with this VFS),
// whose frames end at byte `end`, should be grown now: its last commit was flushed (a WAL
// written without flushes is left to grow as SQLite grows it) and less than half a chunk is
// ready past `end`. On the thread of the connection that committed.
bool walWantsGrowth(sqlite3_file* wal, long long end);

// Grows `wal` to two chunks past the one holding `end`, in zeros made durable. The caller
// holds the WAL's write lock (a write transaction of its connection): no frame is written
// meanwhile. A WAL of another VFS is left alone.
int growWalAhead(sqlite3_file* wal, long long end);

}  // namespace quendrix::store
