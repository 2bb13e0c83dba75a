/*
 * Wraps one SQLite connection and turns its failures into DbError exceptions. Db compiles a
 * statement on first use and keeps it; prepare() hands out a Stmt, a light handle that is bound,
 * stepped and read but owns nothing. Transaction brackets several such calls. The mutex has to be
 * held from prepare() to the last column read, because the statement, the error text, the last row
 * id and the change count belong to the shared connection.
 */
#include "site/site_db.h"

namespace quendrix::site {
namespace {

[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw DbError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

Stmt& Stmt::bind(int index, std::string_view text) {
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so a temporary, such
    // as a hash made in the argument list, may end right after the call.
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(m_db, "bind");
    }
    return *this;
}

Stmt& Stmt::bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) fail(m_db, "bind");
    return *this;
}

Stmt& Stmt::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) fail(m_db, "bind");
    return *this;
}

Stmt& Stmt::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, *text) : bindNull(index);
}

Stmt& Stmt::bind(int index, const std::optional<int64_t>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

bool Stmt::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(m_db, "step");
}

void Stmt::run() {
    while (step()) {
    }
}

std::string Stmt::text(int column) const { return std::string(view(column)); }

std::string_view Stmt::view(int column) const {
    // The text is fetched before its length because this call may convert the value. SQL NULL
    // gives an empty view. The view stays good until the statement is stepped or reset, so text()
    // copies it.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!p) return {};
    return std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::optional<std::string> Stmt::optText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

int64_t Stmt::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool Stmt::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

Db::Db(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // A failed open usually still leaves a handle, and the destructor does not run when the
        // constructor throws, so it is closed here, after its message has been copied.
        sqlite3_close(m_db);
        throw DbError("cannot open the database " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

Db::~Db() {
    // sqlite3_close refuses to close a connection that still has statements.
    for (auto& [sql, stmt] : m_cache) sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

void Db::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(message);
    }
}

Stmt Db::prepare(const char* sql) {
    // The key is the address of the literal, not its text, so a buffer reused for other SQL would
    // find the wrong statement.
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK) {
            fail(m_db, "prepare");
        }
        it = m_cache.emplace(sql, stmt).first;
    }
    // The last user may have stopped between two rows and left values bound. Two Stmts made from
    // the same literal share one statement, so the second prepare() also restarts the first.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return Stmt(it->second, m_db);
}

int64_t Db::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Db::changes() const { return sqlite3_changes(m_db); }

// IMMEDIATE takes the write lock now, so no other connection can write between a read and the
// write based on it. SQLite refuses a BEGIN inside a transaction, so these do not nest.
Transaction::Transaction(Db& db) : m_db(db) { m_db.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!m_done) {
        // An exception leaving a destructor would end the process.
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    m_db.exec("COMMIT");
    // Set after COMMIT has succeeded, so a failed one is still rolled back.
    m_done = true;
}

}  // namespace quendrix::site
