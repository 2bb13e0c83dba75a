#include "core/store/checkpointer.h"

#include <system_error>

namespace quendrix::store {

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
    std::unique_ptr<Checkpointer> c(new Checkpointer(writer, own));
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
    m_wake.wait(lock, [this] { return !m_due && !m_running; });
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
    } else if (frames >= kWakeFrames) {
        {
            std::lock_guard lock(c->m_mutex);
            c->m_due = true;
        }
        c->m_wake.notify_all();
    }
    return SQLITE_OK;
}

void Checkpointer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return (m_due && !m_running) || m_stop; });
        if (m_stop) return;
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
