// Copies the store's WAL into its database file on a thread and connection of its own, so a
// commit never waits for that copy and the flush of the database file that ends it; on the
// same thread, grows the WAL ahead of the writer (wal_ready_vfs.h) while the store is at rest.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quendrix::store {

class Checkpointer {
  public:
    // The WAL size (in pages) past which a commit wakes the checkpointer: SQLite's own limit
    // for its automatic checkpoint.
    static constexpr int kWakeFrames = 1000;
    // Past this the committing connection checkpoints itself, as SQLite would: a checkpointer
    // that never catches up with a long run of commits would leave the WAL growing.
    static constexpr int kInlineFrames = 10 * kWakeFrames;

    // Takes the checkpoints of the write connection `writer`, open on the file at `path`.
    // Null when no connection or thread can be had: `writer` then keeps SQLite's automatic
    // checkpoint. Used from the writer's thread only, as the connection is.
    static std::unique_ptr<Checkpointer> start(sqlite3* writer, const std::string& path);

    // Stops and joins the thread and closes its connection: no checkpoint outlives it. The
    // writer is back on SQLite's automatic checkpoint.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    // Told the WAL's size after each of the writer's commits, on the writer's thread (the
    // benches count a write's pages with it).
    using CommitWatch = void (*)(int frames);
    void watchCommits(CommitWatch watch) { m_watch = watch; }
    // Returns once no checkpoint or growth of the WAL is running or due.
    void waitUntilIdle();
    Checkpointer& operator=(const Checkpointer&) = delete;

  private:
    Checkpointer(sqlite3* writer, sqlite3* own);
    static int onCommit(void* self, sqlite3* db, const char* name, int frames);
    void run();
    void growWal(long long end);

    CommitWatch m_watch = nullptr;
    sqlite3* m_writer;
    sqlite3* m_own;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_frameBytes = 0;  // a WAL frame: its header and a page
    bool m_due = false;
    bool m_growDue = false;
    long long m_growEnd = 0;  // the end of the WAL's frames at the commit that asked
    // A checkpoint is copying (on the thread or the writer) or the WAL growing.
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace quendrix::store
