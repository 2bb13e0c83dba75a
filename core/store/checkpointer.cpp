#include "core/store/checkpointer.h"

#include <system_error>

#include "core/store/wal_ready_vfs.h"

namespace quendrix::store {

namespace {
// SQLite's WAL: a 32-byte header, then frames of a 24-byte header and a page.
constexpr long long kWalHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
}  // namespace

std::unique_ptr<Checkpointer> Checkpointer::start(sqlite3* writer, const std::string& path) {
    if (!sqlite3_threadsafe()) return nullptr;
    // The same file system as the writer's, so both see the file alike.
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(writer, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs) {
        return nullptr;
    }
    sqlite3* own = nullptr;
    if (sqlite3_open_v2(path.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        vfs->zName) != SQLITE_OK) {
        sqlite3_close_v2(own);
        return nullptr;
    }
    // A checkpoint flushes the WAL before it copies and the database file after. One read
    // makes the connection take up the WAL, and leaves no snapshot held.
    if (sqlite3_exec(own, "PRAGMA synchronous=FULL; SELECT 1 FROM sqlite_schema LIMIT 1", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(own);
        return nullptr;
    }
    sqlite3_stmt* pageSize = nullptr;
    int frameBytes = 0;
    if (sqlite3_prepare_v2(own, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK &&
        sqlite3_step(pageSize) == SQLITE_ROW) {
        frameBytes = sqlite3_column_int(pageSize, 0) + kFrameHeaderBytes;
    }
    sqlite3_finalize(pageSize);
    std::unique_ptr<Checkpointer> c(new Checkpointer(writer, own));
    c->m_frameBytes = frameBytes;
    try {
        c->m_thread = std::thread([p = c.get()] { p->run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    // Replaces the automatic checkpoint, which is a WAL hook of SQLite's own.
    sqlite3_wal_hook(writer, &Checkpointer::onCommit, c.get());
    return c;
}

Checkpointer::Checkpointer(sqlite3* writer, sqlite3* own) : m_writer(writer), m_own(own) {}

Checkpointer::~Checkpointer() {
    if (m_thread.joinable()) {
        sqlite3_wal_autocheckpoint(m_writer, kWakeFrames);
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    sqlite3_close_v2(m_own);
}

void Checkpointer::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_due && !m_growDue && !m_running; });
}

int Checkpointer::onCommit(void* self, sqlite3* db, const char* name, int frames) {
    auto* c = static_cast<Checkpointer*>(self);
    if (c->m_watch) c->m_watch(frames);
    if (frames >= kInlineFrames) {
        // A checkpoint the thread is running copies only what was there when it began, so
        // the writer waits for it and copies the rest: the next write then starts the WAL
        // again from its beginning.
        std::unique_lock lock(c->m_mutex);
        c->m_wake.wait(lock, [c] { return !c->m_running; });
        c->m_running = true;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        c->m_running = false;
        c->m_due = false;
        lock.unlock();
        c->m_wake.notify_all();
        return SQLITE_OK;
    }
    const bool due = frames >= kWakeFrames;
    const long long end = kWalHeaderBytes + static_cast<long long>(frames) * c->m_frameBytes;
    sqlite3_file* wal = nullptr;
    const bool grow =
        c->m_frameBytes > 0 &&
        sqlite3_file_control(db, name, SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK &&
        walWantsGrowth(wal, end);
    if (due || grow) {
        {
            std::lock_guard lock(c->m_mutex);
            c->m_due = c->m_due || due;
            if (grow) {
                c->m_growDue = true;
                c->m_growEnd = end;
            }
        }
        c->m_wake.notify_all();
    }
    return SQLITE_OK;
}

void Checkpointer::growWal(long long end) {
    // Under the WAL's write lock, so no frame is written while the file grows. A store busy
    // writing is not waited for: a writer that finds no room grows the WAL itself.
    if (sqlite3_exec(m_own, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(m_own, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK) {
        // A failure leaves zeros past the frames at most; the writer then grows it as it must.
        growWalAhead(wal, end);
    }
    // Nothing was written: the end of the transaction only gives the lock back.
    if (sqlite3_exec(m_own, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(m_own, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Checkpointer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return ((m_due || m_growDue) && !m_running) || m_stop; });
        if (m_stop) return;
        if (m_growDue) {
            m_growDue = false;
            m_running = true;
            const long long end = m_growEnd;
            lock.unlock();
            growWal(end);
            lock.lock();
            m_running = false;
            m_wake.notify_all();
            continue;
        }
        m_due = false;
        m_running = true;
        lock.unlock();
        // PASSIVE takes no lock a writer or reader waits for; what it cannot copy yet waits
        // for the next wake. A failure leaves the WAL as it was, to be copied another time.
        sqlite3_wal_checkpoint_v2(m_own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        m_running = false;
        m_wake.notify_all();
    }
}

}  // namespace quendrix::store
