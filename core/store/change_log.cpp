#include "core/store/change_log.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "core/platform/json_reader.h"
#include "core/platform/json_text.h"
#include "core/store/store_schema.h"

namespace quendrix::store {
namespace {

// Below this many keys the log is never tidied: a few hundred kilobytes at most.
constexpr std::int64_t kTidyFloor = 20'000;

// Steps a cached statement to its end or through its rows, reset however it ends.
class Use {
  public:
    Use(sqlite3* db, sqlite3_stmt* s) : m_db(db), m_stmt(s) {}
    ~Use() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    void bind(int pos, std::int64_t v) { check(sqlite3_bind_int64(m_stmt, pos, v)); }
    void bind(int pos, const std::string& text) {
        check(sqlite3_bind_text(m_stmt, pos, text.data(), static_cast<int>(text.size()),
                                SQLITE_STATIC));
    }
    // Whether a row came; throws on SQLite's failure.
    bool row() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    void run() {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) fail();
    }
    std::string_view text(int col) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return {t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col))};
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(m_stmt, col); }

  private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw StoreError(sqlite3_errstr(rc));
    }
    [[noreturn]] void fail() const {
        if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_BUSY) throw StoreBusyError();
        throw StoreError(sqlite3_errmsg(m_db));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

// A row's keys, as written: the JSON texts of a list of numbers and texts, each as it stands
// in the row (read without making a value of it, so the log is tidied without parsing it),
// into `out`.
void rowKeys(std::string_view text, std::vector<std::string_view>& out) {
    const auto damaged = [] { return DamagedRecordError("A stored record is damaged"); };
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') throw damaged();
    out.clear();
    const std::string_view body = text.substr(1, text.size() - 2);
    std::size_t i = 0;
    while (i < body.size()) {
        std::size_t end = i;
        if (body[i] == '"') {
            for (++end; end < body.size() && body[end] != '"'; ++end) {
                if (body[end] == '\\') ++end;
            }
            if (end >= body.size()) throw damaged();
            ++end;
        } else {
            while (end < body.size() && body[end] != ',') ++end;
        }
        if (end == i || (end < body.size() && body[end] != ',')) throw damaged();
        out.push_back(body.substr(i, end - i));
        i = end + 1;
        if (end + 1 == body.size()) throw damaged();  // a list may not end with a comma
    }
}

Json keyValue(std::string_view text) {
    std::optional<Json> key = readJson(text);
    if (!key || !(key->is_string() || key->is_number())) {
        throw DamagedRecordError("A stored record is damaged");
    }
    return std::move(*key);
}

// The logged keys met so far, told apart by their table and their JSON text: an open
// addressing table over texts the caller holds, so that a tidying of a few hundred thousand
// keys copies and allocates none of them.
class SeenKeys {
  public:
    explicit SeenKeys(std::size_t expected) {
        std::size_t size = 64;
        while (size < expected) size *= 2;
        m_slots.resize(size);
    }

    // Whether the key was not met before (it is now). `table` and `key` must outlive this.
    bool insert(const std::string& table, std::string_view key) {
        if (&table != m_table) {  // a row's keys share their table
            m_table = &table;
            m_tableHash = std::hash<std::string>()(table) * 31;
        }
        // 0 marks a free slot.
        const auto hash =
            static_cast<std::uint32_t>((std::hash<std::string_view>()(key) ^ m_tableHash) | 1);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.hash == 0) {
                slot = {key, &table, hash};
                if (2 * ++m_used > m_slots.size()) grow();
                return true;
            }
            if (slot.hash == hash && slot.key == key && *slot.table == table) return false;
        }
    }

  private:
    struct Slot {
        std::string_view key;
        const std::string* table = nullptr;
        std::uint32_t hash = 0;
    };

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.hash == 0) continue;
            std::size_t i = slot.hash & mask;
            while (m_slots[i].hash != 0) i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    const std::string* m_table = nullptr;
    std::size_t m_tableHash = 0;
};

// Takes out every key but its latest change; a row left with none goes, but the newest row
// stays so the change mark never goes back. `total`: about how many keys the log holds.
void tidy(sqlite3* db, const StatementOf& statement, std::int64_t total) {
    const ChangeLogDef& log = changeLog();
    struct Row {
        std::int64_t seq;
        std::string table;
        std::string keys;
    };
    std::vector<Row> rows;  // newest first, held while the keys are looked at
    {
        Use read(db, statement(log.selectNewestFirst));
        while (read.row()) {
            rows.push_back({read.integer(0), std::string(read.text(1)), std::string(read.text(2))});
        }
    }
    struct Rewrite {
        std::int64_t seq;
        std::string keys;
        std::int64_t n;
    };
    std::vector<Rewrite> rewrites;
    // Sized for the log's own count of keys, which it grows past should that count be wrong.
    SeenKeys seen(static_cast<std::size_t>(std::clamp<std::int64_t>(total, 0, 1 << 18)));
    const std::int64_t newest = rows.empty() ? 0 : rows.front().seq;
    std::int64_t kept = 0;
    std::vector<std::string_view> keys;
    for (const Row& row : rows) {
        rowKeys(row.keys, keys);
        Rewrite left{row.seq, "[", 0};
        for (const std::string_view key : keys) {
            if (!seen.insert(row.table, key)) continue;
            if (left.n++) left.keys.push_back(',');
            left.keys.append(key);
        }
        kept += left.n;
        if (left.n == static_cast<std::int64_t>(keys.size())) continue;
        left.keys.push_back(']');
        rewrites.push_back(std::move(left));
    }
    for (const Rewrite& r : rewrites) {
        if (r.n == 0) {
            Use remove(db, statement(log.deleteRow));
            remove.bind(1, r.seq);
            remove.run();
        } else {
            Use update(db, statement(log.updateKeys));
            update.bind(1, r.keys);
            update.bind(2, r.n);
            update.bind(3, r.seq);
            update.run();
        }
    }
    Use size(db, statement(log.setSize));
    size.bind(1, kept);
    size.bind(2, newest);
    size.run();
}

}  // namespace

void PendingChanges::add(int slot, const Json& key) {
    auto& keys = m_keys[static_cast<std::size_t>(slot)];
    const std::size_t before = keys.size();
    keys.push_back(m_count[static_cast<std::size_t>(slot)] ? ',' : '[');
    try {
        appendJsonText(key, keys, kStoredJsonForm);
    } catch (const JsonTextError& e) {
        keys.resize(before);
        throw StoreError(e.what());
    }
    ++m_count[static_cast<std::size_t>(slot)];
}

PendingChanges::Point PendingChanges::point() const {
    Point p;
    for (std::size_t i = 0; i < kTables; ++i) {
        p.size[i] = m_keys[i].size();
        p.count[i] = m_count[i];
    }
    return p;
}

void PendingChanges::rollbackTo(const Point& p) {
    for (std::size_t i = 0; i < kTables; ++i) {
        m_keys[i].resize(p.size[i]);
        m_count[i] = p.count[i];
    }
}

void PendingChanges::clear() { rollbackTo(Point{}); }

bool PendingChanges::empty() const {
    return std::all_of(m_count.begin(), m_count.end(), [](std::size_t n) { return n == 0; });
}

void PendingChanges::write(sqlite3* db, const StatementOf& statement) {
    if (empty()) return;
    const ChangeLogDef& log = changeLog();
    std::int64_t total = 0;
    std::int64_t kept = 0;
    {
        Use last(db, statement(log.selectSize));
        if (last.row()) {
            total = last.integer(0);
            kept = last.integer(1);
        }
    }
    for (std::size_t i = 0; i < kTables; ++i) {
        if (!m_count[i]) continue;
        const auto n = static_cast<std::int64_t>(m_count[i]);
        total += n;
        m_keys[i].push_back(']');
        Use insert(db, statement(log.insert));
        insert.bind(1, log.tables[i]);
        insert.bind(2, m_keys[i]);
        insert.bind(3, n);
        insert.bind(4, total);
        insert.bind(5, kept);
        insert.run();
    }
    clear();
    if (total > 2 * kept + kTidyFloor) tidy(db, statement, total);
}

std::vector<LocalStore::Changed> readChangedSince(sqlite3* db, const StatementOf& statement,
                                                  std::uint64_t mark) {
    struct Logged {
        std::string table;
        std::string key;  // its JSON text
    };
    std::vector<Logged> all;
    {
        Use rows(db, statement(changeLog().selectSince));
        rows.bind(1, static_cast<std::int64_t>(
                         std::min<std::uint64_t>(mark, std::numeric_limits<std::int64_t>::max())));
        std::vector<std::string_view> keys;
        while (rows.row()) {
            const std::string table(rows.text(0));
            rowKeys(rows.text(1), keys);
            for (const std::string_view key : keys) all.push_back({table, std::string(key)});
        }
    }
    // Each key once, where it last changed.
    SeenKeys seen(all.size());
    std::vector<LocalStore::Changed> out;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (seen.insert(it->table, it->key)) {
            out.push_back({it->table, keyValue(it->key)});  // the table is still looked at
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace quendrix::store
