// A thin SQLite layer for the stand-in website: one connection, cached statements.
// Callers hold mutex() for every use; the connection is shared by all request threads.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quendrix::site {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Stmt {
  public:
    explicit Stmt(sqlite3_stmt* stmt, sqlite3* db) : m_stmt(stmt), m_db(db) {}
    Stmt& bind(int index, std::string_view text);
    Stmt& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Stmt& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Stmt& bind(int index, int64_t value);
    Stmt& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    Stmt& bindNull(int index);
    Stmt& bind(int index, const std::optional<std::string>& text);
    Stmt& bind(int index, const std::optional<int64_t>& value);
    // Advances; true while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    std::string text(int column) const;
    std::string_view view(int column) const;
    std::optional<std::string> optText(int column) const;
    int64_t integer(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3_stmt* m_stmt;
    sqlite3* m_db;
};

class Db {
  public:
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql);
    // A prepared statement reset and cleared for this use; `sql` must be a literal.
    Stmt prepare(const char* sql);
    int64_t lastInsertId() const;
    int changes() const;
    std::mutex& mutex() { return m_mutex; }

  private:
    sqlite3* m_db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_cache;
    std::mutex m_mutex;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless commit() was reached.
class Transaction {
  public:
    explicit Transaction(Db& db);
    ~Transaction();
    void commit();

  private:
    Db& m_db;
    bool m_done = false;
};

}  // namespace quendrix::site
