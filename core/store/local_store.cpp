#include "core/store/local_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/platform/json_reader.h"
#include "core/platform/json_text.h"
#include "core/platform/paths.h"
#include "core/platform/private_files.h"
#include "core/store/change_log.h"
#include "core/store/checkpointer.h"
#include "core/store/kept_columns.h"
#include "core/store/local_store_internal.h"
#include "core/store/schema_upkeep_internal.h"
#include "core/store/store_schema.h"
#include "core/store/utf16_collation.h"
#include "core/store/wal_ready_vfs.h"

namespace quendrix {

using store::IndexDef;
using store::TableDef;

namespace {

// Resets and clears a cached statement when the operation using it ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* s) : m_stmt(s) {}
    ~StatementUse() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt;
};

// A key part or index value as SQLite stores it: numbers and texts only.
bool isIndexable(const Json& v) { return v.is_number() || v.is_string(); }

void bindValue(sqlite3_stmt* s, int pos, const Json& v) {
    int rc = SQLITE_OK;
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        rc = sqlite3_bind_int64(s, pos, v.get<std::int64_t>());
    } else if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        rc = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? sqlite3_bind_int64(s, pos, static_cast<std::int64_t>(u))
                 : sqlite3_bind_double(s, pos, static_cast<double>(u));
    } else if (v.is_number_float()) {
        rc = sqlite3_bind_double(s, pos, v.get<double>());
    } else if (v.is_string()) {
        // No copy: callers keep `v` alive until their StatementUse clears the bindings.
        const auto& text = v.get_ref<const std::string&>();
        rc = sqlite3_bind_text(s, pos, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    } else {
        rc = sqlite3_bind_null(s, pos);
    }
    if (rc != SQLITE_OK) throw StoreError(sqlite3_errstr(rc));
}

// Whether column `col` of the current row already holds what bindValue stores for `v`
// (nullptr: stored as NULL). Unsure cases answer false, which only costs an index update.
bool holds(sqlite3_stmt* s, int col, const Json* v) {
    const int type = sqlite3_column_type(s, col);
    if (!v) return type == SQLITE_NULL;
    const auto sameDouble = [&](double d) {
        return type == SQLITE_FLOAT && std::bit_cast<std::uint64_t>(sqlite3_column_double(
                                           s, col)) == std::bit_cast<std::uint64_t>(d);
    };
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        return type == SQLITE_INTEGER && sqlite3_column_int64(s, col) == v->get<std::int64_t>();
    }
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return sameDouble(static_cast<double>(u));
        }
        return type == SQLITE_INTEGER &&
               sqlite3_column_int64(s, col) == static_cast<std::int64_t>(u);
    }
    if (v->is_number_float()) return sameDouble(v->get<double>());
    if (v->is_string()) {
        if (type != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
        return v->get_ref<const std::string&>() == std::string_view(text, n);
    }
    return false;
}

// SQLite's LIMIT for an optional count: -1 is none.
std::int64_t sqlLimit(std::optional<std::size_t> limit) {
    if (!limit) return -1;
    return static_cast<std::int64_t>(std::min<std::size_t>(
        *limit, static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())));
}

std::string describe(const TableDef& t) {
    std::string fields;
    for (std::size_t i = 0; i < t.keyFields.size(); ++i) {
        fields += (i ? " and \"" : "\"") + t.keyFields[i] + "\"";
    }
    return fields;
}

// The connection's flush level: FULL but while a transaction that flushes with the next
// commit is open.
constexpr const char* kFlushEach = "PRAGMA synchronous=FULL";
constexpr const char* kFlushWithNext = "PRAGMA synchronous=NORMAL";

}  // namespace

struct LocalStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    std::unordered_map<const std::string*, sqlite3_stmt*> statements;
    // Null when the connection checkpoints itself, as SQLite does unless told otherwise.
    std::unique_ptr<store::Checkpointer> checkpointer;

    struct Scope {
        std::uint32_t tables = 0;  // bit per TableDef::number
        bool wrote = false;
        store::PendingChanges::Point logged;  // the catalogue keys changed before it began
    };
    std::vector<Scope> scopes;  // open write transaction, then its savepoints
    // The open transaction commits without its own flush (Flush::WithNext): the connection is
    // at synchronous=NORMAL until it ends, then back at FULL.
    bool unflushed = false;
    int readDepth = 0;
    std::uint64_t changes = 0;
    std::string buffer;  // the record text being written; reused to spare allocations
    // The catalogue keys the open transaction changed, written to the change log by its commit.
    store::PendingChanges pending;
    std::vector<const Json*> keyScratch;
    std::vector<const Json*> indexScratch;
    std::vector<const Json*> keptScratch;
    // Settings this connection has read or written, parsed, by key (nullopt: none stored). They
    // hold while no other connection has committed (data_version) and no statement but this
    // class's own has changed rows (total_changes); a rollback or a failed write forgets them.
    std::unordered_map<std::string, std::optional<Json>> settings;
    std::int64_t settingsVersion = -1;
    std::int64_t settingsChanges = -1;
    // data_version was read inside the open write transaction: no other connection can commit
    // before it ends, so it need not be read again until then.
    bool versionHeld = false;
    // The carried counts (store_schema.h: TableDef::carriesCounts) by key, as the file holds
    // them; nullopt: not read yet. Known and forgotten with the settings, except while they
    // hold a counter put in the innermost transaction or savepoint and not yet written: the
    // outbox entry the same sale writes next carries it, else it is written before that scope
    // ends or a savepoint begins, so a rollback only has to forget them.
    std::optional<Json> carried;
    bool carryPending = false;
    std::vector<std::string> damagedCounts;  // keys of meta's counts whose records do not read
    // The newest entry's counts did not read: the tallies are counted again from the outbox,
    // and each counter reads as damaged until it is put again (kDamagedMark in the carry, or
    // meta's row kDamagedRow when the outbox is empty).
    bool carryDamaged = false;
    static constexpr const char* kDamagedMark = "damaged";
    static constexpr const char* kDamagedRow = "counter:?";
    std::string carryText;

    void forgetSettings() {
        settings.clear();
        if (!carryPending) carried.reset();
    }

    void dropCarried() {
        carryPending = false;
        carried.reset();
    }

    void flushCarried() {
        if (carryPending) writeCarried();
    }

    ~Impl() {
        checkpointer.reset();  // first: no checkpoint runs on a file being closed
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        if (db) sqlite3_close_v2(db);
    }

    [[noreturn]] void fail() const {
        throwFailure(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }

    // A lock held elsewhere past the busy timeout is told apart: the user can try again.
    [[noreturn]] static void throwFailure(int code, const std::string& message) {
        if ((code & 0xff) == SQLITE_BUSY) throw StoreBusyError();
        throw StoreError(message);
    }

    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }

    // Runs a cached statement of no result (BEGIN, COMMIT): prepared once, not parsed again
    // with every transaction. Returns SQLite's result code.
    int execCached(const std::string& sql) {
        sqlite3_stmt* s = statement(sql);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    sqlite3_stmt* statement(const std::string& sql) {
        auto it = statements.find(&sql);
        if (it != statements.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            fail();
        }
        statements.emplace(&sql, stmt);
        return stmt;
    }

    const TableDef& table(std::string_view name) const {
        const TableDef* t = store::findTable(name);
        if (!t) throw StoreError("The store has no table \"" + std::string(name) + "\"");
        return *t;
    }

    const TableDef& writeOrdered(std::string_view name) const {
        const TableDef& t = table(name);
        if (!t.writeOrdered) throw StoreError("Table \"" + t.name + "\" keeps no order of writing");
        return t;
    }

    // Sets `fields` in `record`; its key stays as it is.
    static void merge(const TableDef& t, Json& record, const Json& fields) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            for (const auto& keyField : t.keyFields) {
                if (it.key() == keyField && it.value() != record[keyField]) {
                    throw StoreError("An update cannot change the key of a record");
                }
            }
            record[it.key()] = it.value();
        }
    }

    const IndexDef& index(const TableDef& t, std::string_view field) const {
        const IndexDef* ix = t.index(field);
        if (!ix) {
            throw StoreError("Table \"" + t.name + "\" has no index on \"" + std::string(field) +
                             "\"");
        }
        return *ix;
    }

    // Binds the key given by a caller: a number or text, or for a compound key a
    // two-element array. Returns false when it cannot match any record.
    bool bindKey(sqlite3_stmt* s, const TableDef& t, const Json& key) {
        if (t.keyFields.size() == 1) {
            if (!isIndexable(key)) return false;
            bindValue(s, 1, key);
            return true;
        }
        if (!key.is_array() || key.size() != t.keyFields.size()) {
            throw StoreError("A key of table \"" + t.name + "\" is the pair " + describe(t));
        }
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (!isIndexable(key[i])) return false;
            bindValue(s, static_cast<int>(i + 1), key[i]);
        }
        return true;
    }

    std::vector<Json> readDocs(sqlite3_stmt* s) {
        std::vector<Json> out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(docAt(s));
        if (rc != SQLITE_DONE) fail();
        return out;
    }

    static Json docAt(sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int n = sqlite3_column_bytes(s, 0);
        std::optional<Json> doc = readJson(std::string_view(text, static_cast<std::size_t>(n)));
        if (!doc) throw DamagedRecordError("A stored record is damaged");
        return std::move(*doc);
    }

    std::size_t readCount(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_ROW) fail();
        return static_cast<std::size_t>(sqlite3_column_int64(s, 0));
    }

    // Checks that a write to `t` may happen now; runs before any statement of it.
    void beforeWrite(const TableDef& t) {
        if (scopes.empty()) {
            if (readDepth > 0) throw StoreError("A read transaction cannot write");
            ensureFlushed();
            return;
        }
        if (!(scopes.back().tables & (1u << t.number))) {
            throw StoreError("Table \"" + t.name + "\" is not part of this transaction");
        }
        // SQLite rolls a transaction back by itself on some failures (a full disk); a later
        // write must not run on its own outside the transaction the caller asked for.
        if (sqlite3_get_autocommit(db)) {
            throw StoreError("The transaction was already rolled back after a failure");
        }
    }

    void afterWrite() {
        if (scopes.empty()) {
            ++changes;
        } else {
            scopes.back().wrote = true;
        }
    }

    void stepWrite(sqlite3_stmt* s) {
        if (sqlite3_total_changes64(db) != settingsChanges) forgetSettings();
        if (sqlite3_step(s) != SQLITE_DONE) {
            forgetSettings();
            fail();
        }
        settingsChanges = sqlite3_total_changes64(db);
    }

    static bool isMeta(const TableDef& t) { return t.name == "meta"; }

    // The value of setting `key` as stored now (null for a record without one), read from the
    // file only when not known yet.
    std::optional<Json> settingValue(const std::string& key) {
        if (store::isCarriedKey(key)) {
            const Json* value = carriedValue(key);
            if (!value) return std::nullopt;
            return *value;
        }
        const std::optional<Json>& record = knownSetting(key);
        if (!record) return std::nullopt;
        const auto it = record->find("value");
        return it == record->end() ? Json() : *it;
    }

    // A carried count as the file holds it, or nullptr when none is stored; throws
    // DamagedRecordError when its record does not read.
    const Json* carriedValue(const std::string& key) {
        const Json& counts = carriedCounts();
        const auto it = counts.find(key);
        if (std::find(damagedCounts.begin(), damagedCounts.end(), key) != damagedCounts.end() ||
            (carryDamaged && it == counts.end()))
            throw DamagedRecordError("A stored record is damaged");
        return it == counts.end() ? nullptr : &*it;
    }

    const std::optional<Json>& knownSetting(const std::string& key) {
        refreshSettings();
        if (const auto it = settings.find(key); it != settings.end()) return it->second;
        std::optional<Json> record = get(table("meta"), Json(key));  // a damaged one throws
        return settings.emplace(key, std::move(record)).first->second;
    }

    // Puts the setting `key`: a carried count without making its record.
    void putSetting(const std::string& key, const Json& value) {
        const TableDef& meta = table("meta");
        if (store::isCarriedKey(key)) {
            putCarried(meta, key, value);
            return;
        }
        Json record = Json::object();
        record["key"] = key;
        record["value"] = value;
        put(meta, record);
    }

    // Forgets what is known of the settings when another connection committed or a statement
    // outside this class changed rows.
    void refreshSettings() {
        if (versionHeld && !scopes.empty() && !sqlite3_get_autocommit(db) &&
            sqlite3_total_changes64(db) == settingsChanges)
            return;
        static const std::string kVersion = "PRAGMA data_version";
        sqlite3_stmt* s = statement(kVersion);
        std::int64_t version = 0;
        {
            StatementUse use(s);
            if (sqlite3_step(s) != SQLITE_ROW) fail();
            version = sqlite3_column_int64(s, 0);
        }
        if (version != settingsVersion || sqlite3_total_changes64(db) != settingsChanges) {
            forgetSettings();
            settingsVersion = version;
            settingsChanges = sqlite3_total_changes64(db);
        }
        versionHeld = !scopes.empty() && !sqlite3_get_autocommit(db);
    }

    const TableDef& carrier() const {
        static const TableDef& outbox = *store::findTable("outbox");
        return outbox;
    }

    // The carried counts: those the outbox's newest entry carries, else meta's rows of them.
    Json& carriedCounts() {
        refreshSettings();
        if (carried) return *carried;
        Json counts = Json::object();
        std::vector<std::string> damaged;
        bool fromEntry = false;
        carryDamaged = false;
        {
            sqlite3_stmt* s = statement(carrier().selectCarry);
            StatementUse use(s);
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
                std::optional<Json> doc = readJson(std::string_view(text, n));
                if (doc && doc->is_object()) {
                    counts = std::move(*doc);
                    if (const auto mark = counts.find(kDamagedMark); mark != counts.end()) {
                        carryDamaged = true;
                        counts.erase(mark);
                    }
                } else {
                    carryDamaged = true;
                }
                fromEntry = true;
            } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                fail();
            }
        }
        if (carryDamaged) recountCarriedTallies(counts);
        if (!fromEntry) {
            static const std::string kSelect =
                "SELECT k1, doc FROM \"meta\" WHERE substr(k1, 1, 8) = 'counter:' OR "
                "substr(k1, 1, 6) = 'tally:'";
            sqlite3_stmt* s = statement(kSelect);
            StatementUse use(s);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
                std::optional<Json> doc = readJson(std::string_view(text ? text : "", n));
                if (!doc || !doc->is_object()) {
                    damaged.emplace_back(key);
                    continue;
                }
                const auto value = doc->find("value");
                counts[key] = value == doc->end() ? Json() : std::move(*value);
            }
            if (rc != SQLITE_DONE) fail();
            if (const auto mark = counts.find(kDamagedRow); mark != counts.end()) {
                carryDamaged = true;
                counts.erase(mark);
            }
        }
        damagedCounts = std::move(damaged);
        carried = std::move(counts);
        return *carried;
    }

    // The tallies as the outbox's rows give them, in place of those in `counts`.
    void recountCarriedTallies(Json& counts) {
        const TableDef& t = carrier();
        for (const IndexDef& ix : t.indexes) {
            if (!ix.tallied) continue;
            const std::string head = store::tallyKey(ix, "");
            for (auto it = counts.begin(); it != counts.end();) {
                it = it.key().compare(0, head.size(), head) == 0 ? counts.erase(it) : std::next(it);
            }
            sqlite3_stmt* s = statement(ix.countByValue);
            StatementUse use(s);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                counts[store::tallyKey(ix, tallyValueText(s, 0))] = sqlite3_column_int64(s, 1);
            }
            if (rc != SQLITE_DONE) fail();
        }
    }

    // The carried counts' text as the newest entry keeps it.
    const std::string& carriedText() {
        carryText.clear();
        if (carryDamaged) {
            Json marked = *carried;
            marked[kDamagedMark] = true;
            appendJsonText(marked, carryText);
        } else {
            appendJsonText(*carried, carryText);
        }
        return carryText;
    }

    // Writes the carried counts where they are read: on the outbox's newest entry, or in
    // meta's rows when the outbox is empty.
    void writeCarried() {
        const Json& counts = *carried;
        carriedText();
        {
            sqlite3_stmt* s = statement(carrier().setCarry);
            StatementUse use(s);
            bindDoc(s, 1, carryText);
            stepWrite(s);
        }
        if (sqlite3_changes(db) > 0) {
            carryPending = false;
            return;
        }
        const TableDef& meta = table("meta");
        const auto writeMeta = [&](const std::string& name, const Json& value) {
            const Json key(name);
            Json record = Json::object();
            record["key"] = key;
            record["value"] = value;
            carryText.clear();
            appendJsonText(record, carryText, kStoredJsonForm);
            keyScratch.assign(1, &key);
            writeRow(statement(meta.upsert), keyScratch, carryText, {}, {});
        };
        // Meta's older counters must not stand in for those that were lost: they read as no
        // whole number (the numbering then goes on after the highest number stored), and one
        // meta does not hold reads as damaged.
        if (carryDamaged) {
            static const std::string kForget =
                "UPDATE \"meta\" SET doc = json_object('key', k1, 'value', NULL) WHERE "
                "substr(k1, 1, 8) = 'counter:'";
            sqlite3_stmt* s = statement(kForget);
            StatementUse use(s);
            stepWrite(s);
        }
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            if (std::find(damagedCounts.begin(), damagedCounts.end(), it.key()) !=
                damagedCounts.end())
                continue;
            writeMeta(it.key(), it.value());
        }
        if (carryDamaged) {
            writeMeta(kDamagedRow, true);
        } else {
            sqlite3_stmt* s = statement(meta.deleteOne);
            StatementUse use(s);
            static const Json kRow(kDamagedRow);
            bindValue(s, 1, kRow);
            stepWrite(s);
        }
        carryPending = false;
    }

    // A carried count set by a caller (a document counter): written at once, in a transaction.
    void putCarried(const TableDef& meta, const std::string& key, const Json& value) {
        if (scopes.empty()) {
            run(1u << meta.number, [&] { putCarried(meta, key, value); });
            return;
        }
        beforeWrite(meta);
        Json& counts = carriedCounts();
        counts[key] = value;
        std::erase(damagedCounts, key);
        carryPending = true;
        afterWrite();
    }

    // The tally key of a value as stored in an index column, or empty when not counted.
    static std::string tallyValueText(const Json* v) {
        if (!v) return {};
        if (v->is_string()) return v->get<std::string>();
        return v->dump();
    }
    static std::string tallyValueText(sqlite3_stmt* s, int col) {
        if (sqlite3_column_type(s, col) == SQLITE_NULL) return {};
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
    }

    // Moves one record's count from the value `from` to `to` (empty: none) of tallied index i.
    void moveTally(const TableDef& t, std::size_t i, const std::string& from,
                   const std::string& to) {
        Json& counts = carriedCounts();
        const auto add = [&](const std::string& value, std::int64_t by) {
            if (value.empty()) return;
            Json& n = counts[store::tallyKey(t.indexes[i], value)];
            n = (n.is_number_integer() ? n.get<std::int64_t>() : 0) + by;
        };
        add(from, -1);
        add(to, 1);
    }

    std::size_t tallied(const IndexDef& ix, const Json& value) {
        const Json& counts = carriedCounts();
        const auto it = counts.find(store::tallyKey(ix, tallyValueText(&value)));
        if (it == counts.end() || !it->is_number_integer()) return 0;
        const auto n = it->get<std::int64_t>();
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // `fresh`: the caller made the key just now (a new record id), so no row can hold it and
    // the look-up is skipped; a key taken all the same fails on the table's unique key.
    // `written`: the record's text, already written by the caller.
    // `order`: the row is the one of that write number (write-ordered tables).
    // `over`: the record is `record` with these fields set over its own (putOver), and
    // `recordText` the text of `record` when the caller has it.
    void put(const TableDef& t, const Json& record, bool fresh = false,
             const std::string* written = nullptr, const std::int64_t* order = nullptr,
             std::span<const JsonMemberOver> over = {},
             std::optional<std::string_view> recordText = std::nullopt) {
        // Without a unique key to write against the look-up and the write go in one
        // transaction, a catalogue record goes with its change log entry and an outbox entry
        // with the counts it carries.
        if (scopes.empty() && ((!t.uniqueKey && !fresh) || t.logSlot >= 0 || t.carriesCounts)) {
            run(1u << t.number, [&] { put(t, record, fresh, written, order, over, recordText); });
            return;
        }
        if (!record.is_object()) {
            throw StoreError("A record of table \"" + t.name + "\" must be a JSON object");
        }
        const auto find = [&](const std::string& name) -> const Json* {
            for (const JsonMemberOver& f : over) {
                if (f.name == name) return f.value;
            }
            const auto it = record.find(name);
            return it == record.end() ? nullptr : &*it;
        };
        std::vector<const Json*>& keyParts = keyScratch;
        keyParts.clear();
        for (const auto& field : t.keyFields) {
            const Json* part = find(field);
            if (!part || !isIndexable(*part)) {
                throw StoreError("A record of table \"" + t.name + "\" needs " + describe(t) +
                                 " as text or number");
            }
            keyParts.push_back(part);
        }
        if (isMeta(t) && !written && keyParts.front()->is_string() &&
            store::isCarriedKey(keyParts.front()->get_ref<const std::string&>())) {
            const auto value = record.find("value");
            putCarried(t, keyParts.front()->get<std::string>(),
                       value == record.end() ? Json() : *value);
            return;
        }
        std::vector<const Json*>& values = indexScratch;  // nullptr: not in that index
        values.clear();
        for (const auto& ix : t.indexes) {
            const Json* value = find(ix.field);
            values.push_back(value && isIndexable(*value) ? value : nullptr);
        }
        std::vector<const Json*>& kept = keptScratch;  // nullptr: the record has no such field
        kept.clear();
        for (const auto& field : t.keptFields) kept.push_back(find(field));
        if (!written) {
            buffer.clear();
            try {
                if (recordText) {
                    appendJsonTextOver(*recordText, record, over, buffer, kStoredJsonForm);
                } else {
                    appendJsonTextOver(record, over, buffer, kStoredJsonForm);
                }
            } catch (const JsonTextError& e) {
                throw StoreError(std::string(e.what()) + " (table \"" + t.name + "\")");
            }
        }
        const std::string& doc = written ? *written : buffer;
        beforeWrite(t);
        // A key with no unique index is checked by a search of the table, except for a text
        // written by the caller with a key it made just now (a sale's mutation).
        if (fresh && !t.uniqueKey && !written && hasRow(t, keyParts)) {
            throw StoreError("A record of table \"" + t.name + "\" has that " + describe(t) +
                             " already");
        }
        if (fresh) {
            writeNew(t, keyParts, doc, values, kept);
        } else if (scopes.empty() || (!t.indexedFields && t.uniqueKey)) {
            // On its own: one statement, so nothing can come between the lookup and the write.
            // A table whose only index is its key (the settings, most pulled tables) has no
            // index entry to spare: one statement too, which finds the row as it writes it.
            writeRow(statement(t.upsert), keyParts, doc, values, kept);
        } else {
            // Under the transaction's write lock: look the row up, then touch only the index
            // entries whose value changed (an unchanged index costs a delete and an insert).
            sqlite3_int64 rowid = 0;
            std::size_t changed = 0;
            bool found = false;
            std::vector<std::string> oldTallied(t.carriesCounts ? values.size() : 0);
            {
                sqlite3_stmt* s = statement(order ? t.lookupWritten : t.lookup);
                StatementUse use(s);
                if (order) {
                    if (sqlite3_bind_int64(s, 1, *order) != SQLITE_OK) fail();
                } else {
                    int pos = 1;
                    for (const Json* part : keyParts) bindValue(s, pos++, *part);
                }
                const int rc = sqlite3_step(s);
                if (rc == SQLITE_ROW) {
                    found = true;
                    rowid = sqlite3_column_int64(s, 0);
                    for (std::size_t i = 0; i < values.size(); ++i) {
                        if (!holds(s, static_cast<int>(i + 1), values[i])) changed |= 1u << i;
                        if (!oldTallied.empty() && t.indexes[i].tallied)
                            oldTallied[i] = tallyValueText(s, static_cast<int>(i + 1));
                    }
                } else if (rc != SQLITE_DONE) {
                    fail();
                }
            }
            if (found) {
                sqlite3_stmt* s = statement(t.updates[changed]);
                StatementUse use(s);
                bindDoc(s, 1, doc);
                int pos = 2;
                for (const Json* v : kept) store::bindKept(s, pos++, v);
                for (std::size_t i = 0; i < values.size(); ++i) {
                    if (!(changed & (1u << i))) continue;
                    if (values[i]) {
                        bindValue(s, pos, *values[i]);
                    } else if (sqlite3_bind_null(s, pos) != SQLITE_OK) {
                        fail();
                    }
                    ++pos;
                }
                if (sqlite3_bind_int64(s, pos, rowid) != SQLITE_OK) fail();
                stepWrite(s);
                bool moved = false;
                for (std::size_t i = 0; i < oldTallied.size(); ++i) {
                    if (!t.indexes[i].tallied || !(changed & (1u << i))) continue;
                    moveTally(t, i, oldTallied[i], tallyValueText(values[i]));
                    moved = true;
                }
                if (moved) writeCarried();
            } else {
                writeNew(t, keyParts, doc, values, kept);
            }
        }
        if (t.logSlot >= 0) pending.add(t.logSlot, *keyParts.front());
        if (isMeta(t)) {
            if (!written && over.empty() && keyParts.front()->is_string()) {
                settings[keyParts.front()->get<std::string>()] = record;
            } else {
                forgetSettings();
            }
        }
        afterWrite();
    }

    bool hasRow(const TableDef& t, const std::vector<const Json*>& keyParts) {
        sqlite3_stmt* s = statement(t.lookup);
        StatementUse use(s);
        int pos = 1;
        for (const Json* part : keyParts) bindValue(s, pos++, *part);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
        return rc == SQLITE_ROW;
    }

    // Binds key, doc, index and kept values in the order of TableDef::upsert and runs it;
    // `carry` goes last (TableDef::insert of a table that carries the counts).
    void writeRow(sqlite3_stmt* s, const std::vector<const Json*>& keyParts, const std::string& doc,
                  const std::vector<const Json*>& values, const std::vector<const Json*>& kept,
                  const std::string* carry = nullptr) {
        StatementUse use(s);
        int pos = 1;
        for (const Json* part : keyParts) bindValue(s, pos++, *part);
        bindDoc(s, pos++, doc);
        for (const Json* v : values) {
            if (v) bindValue(s, pos, *v);  // else stays NULL: not in the index
            ++pos;
        }
        for (const Json* v : kept) store::bindKept(s, pos++, v);
        if (carry) bindDoc(s, pos++, *carry);
        stepWrite(s);
    }

    // Inserts a new row; in the outbox it is the newest entry and carries the counts, its own
    // counted in.
    void writeNew(const TableDef& t, const std::vector<const Json*>& keyParts,
                  const std::string& doc, const std::vector<const Json*>& values,
                  const std::vector<const Json*>& kept) {
        if (!t.carriesCounts) {
            writeRow(statement(t.insert), keyParts, doc, values, kept);
            return;
        }
        const auto move = [&](bool back) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (!t.indexes[i].tallied) continue;
                const std::string value = tallyValueText(values[i]);
                moveTally(t, i, back ? value : std::string(), back ? std::string() : value);
            }
        };
        move(false);
        try {
            writeRow(statement(t.insert), keyParts, doc, values, kept, &carriedText());
        } catch (...) {
            if (carried) move(true);
            throw;
        }
        carryPending = false;
    }

    // The counted values of the row `find` selects (lookup's columns) before it goes.
    std::vector<std::string> talliedValuesOf(const TableDef& t, sqlite3_stmt* find) {
        std::vector<std::string> out;
        const int rc = sqlite3_step(find);
        if (rc == SQLITE_ROW) {
            for (std::size_t i = 0; i < t.indexes.size(); ++i) {
                out.push_back(t.indexes[i].tallied ? tallyValueText(find, static_cast<int>(i + 1))
                                                   : std::string());
            }
        } else if (rc != SQLITE_DONE) {
            fail();
        }
        return out;
    }

    // After a row with those counted values went: its counts are taken off.
    void untally(const TableDef& t, const std::vector<std::string>& values) {
        if (values.empty()) return;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (t.indexes[i].tallied) moveTally(t, i, values[i], {});
        }
        writeCarried();
    }

    void bindDoc(sqlite3_stmt* s, int pos, const std::string& doc) {
        if (sqlite3_bind_text(s, pos, doc.data(), static_cast<int>(doc.size()), SQLITE_STATIC) !=
            SQLITE_OK) {
            fail();
        }
    }

    std::optional<Json> get(const TableDef& t, const Json& key) {
        sqlite3_stmt* s = statement(t.selectOne);
        StatementUse use(s);
        if (!bindKey(s, t, key)) return std::nullopt;
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return docAt(s);
        if (rc != SQLITE_DONE) fail();
        return std::nullopt;
    }

    void remove(const TableDef& t, const Json& key) {
        if (scopes.empty() && (t.logSlot >= 0 || t.carriesCounts)) {
            run(1u << t.number, [&] { remove(t, key); });
            return;
        }
        beforeWrite(t);
        std::vector<std::string> counted;
        if (t.carriesCounts) {
            // Read before the entry that may carry them goes.
            carriedCounts();
            sqlite3_stmt* find = statement(t.lookup);
            StatementUse use(find);
            if (!bindKey(find, t, key)) return;
            counted = talliedValuesOf(t, find);
            if (counted.empty()) return;
        }
        sqlite3_stmt* s = statement(t.deleteOne);
        StatementUse use(s);
        if (!bindKey(s, t, key)) return;
        stepWrite(s);
        if (isMeta(t)) forgetSettings();
        if (sqlite3_changes(db) > 0) {
            if (t.logSlot >= 0) pending.add(t.logSlot, key);
            untally(t, counted);
            afterWrite();
        }
    }

    void removeAll(const TableDef& t) {
        if (scopes.empty() && (t.logSlot >= 0 || t.carriesCounts)) {
            run(1u << t.number, [&] { removeAll(t); });
            return;
        }
        beforeWrite(t);
        if (t.logSlot >= 0) {
            // Every record that goes is a change the catalogue must see.
            sqlite3_stmt* keys = statement(t.selectKeys);
            StatementUse use(keys);
            int rc;
            while ((rc = sqlite3_step(keys)) == SQLITE_ROW) {
                Json::object_t key;
                store::readColumn(key, "k", keys, 0);
                if (!key.empty()) pending.add(t.logSlot, key.front().second);
            }
            if (rc != SQLITE_DONE) fail();
        }
        if (t.carriesCounts) carriedCounts();  // read before the entries that carry them go
        sqlite3_stmt* s = statement(t.deleteAll);
        StatementUse use(s);
        stepWrite(s);
        if (isMeta(t)) forgetSettings();
        if (sqlite3_changes(db) == 0) return;
        if (t.carriesCounts) {
            // None of its records is left to count.
            Json& counts = carriedCounts();
            for (const IndexDef& ix : t.indexes) {
                if (!ix.tallied) continue;
                const std::string head = store::tallyKey(ix, "");
                for (auto it = counts.begin(); it != counts.end(); ++it) {
                    if (it.key().compare(0, head.size(), head) == 0) it.value() = 0;
                }
            }
            writeCarried();
        }
        afterWrite();
    }

    void begin(std::uint32_t mask, Flush flush = Flush::Now) {
        if (scopes.empty()) {
            if (readDepth > 0) throw StoreError("A read transaction cannot write");
            if (flush == Flush::WithNext) {
                flushLater();
            } else {
                ensureFlushed();
            }
            versionHeld = false;
            static const std::string kBegin = "BEGIN IMMEDIATE";
            if (execCached(kBegin) != SQLITE_OK) {
                const int code = sqlite3_extended_errcode(db);
                const std::string message = sqlite3_errmsg(db);
                flushAgain();
                throwFailure(code, message);
            }
        } else {
            if ((mask & scopes.back().tables) != mask) {
                throw StoreError(
                    "A nested transaction may only use its outer transaction's tables");
            }
            // The level cannot change inside a transaction, and the commit is the outer one's.
            if (flush == Flush::Now && unflushed) {
                throw StoreError(
                    "A transaction that is flushed cannot be nested in one that is not");
            }
            flushCarried();  // a rollback of the savepoint forgets only its own
            exec(("SAVEPOINT s" + std::to_string(scopes.size())).c_str());
        }
        scopes.push_back(Scope{mask, false, pending.point()});
    }

    // SQLite sets the level as it prepares the pragma, and only outside a transaction: each
    // change is run anew, just before BEGIN and just after the transaction ends.
    void flushLater() {
        ensureFlushed();
        exec(kFlushWithNext);
        unflushed = true;
    }

    // Back at FULL once the transaction that was not flushed has ended. Should SQLite fail even
    // that, the connection stays marked, and its next write tries again before it writes.
    void flushAgain() noexcept {
        if (unflushed && sqlite3_exec(db, kFlushEach, nullptr, nullptr, nullptr) == SQLITE_OK) {
            unflushed = false;
        }
    }

    void ensureFlushed() {
        if (!unflushed) return;
        exec(kFlushEach);
        unflushed = false;
    }

    void commit() {
        const Scope scope = scopes.back();
        if (scopes.size() == 1) {
            if (sqlite3_get_autocommit(db)) {
                scopes.pop_back();
                flushAgain();
                dropCarried();
                forgetSettings();
                pending.clear();
                throw StoreError("The transaction was already rolled back after a failure");
            }
            try {
                flushCarried();
            } catch (...) {
                rollback();
                throw;
            }
            writeChangeLog();
            static const std::string kCommit = "COMMIT";
            if (execCached(kCommit) != SQLITE_OK) {
                forgetSettings();
                const int code = sqlite3_extended_errcode(db);
                const std::string message = sqlite3_errmsg(db);
                if (!sqlite3_get_autocommit(db)) {
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                }
                flushAgain();
                scopes.pop_back();
                throwFailure(code, message);
            }
            flushAgain();
            scopes.pop_back();
            if (scope.wrote) ++changes;
            return;
        }
        try {
            flushCarried();
        } catch (...) {
            rollback();
            throw;
        }
        const std::string name = "s" + std::to_string(scopes.size() - 1);
        scopes.pop_back();
        exec(("RELEASE " + name).c_str());
        if (scope.wrote) scopes.back().wrote = true;
    }

    // The transaction's catalogue keys, just before its commit; a failure rolls it all back.
    void writeChangeLog() {
        if (pending.empty()) return;
        const bool settingsHold = sqlite3_total_changes64(db) == settingsChanges;
        try {
            pending.write(db, [this](const std::string& sql) { return statement(sql); });
        } catch (...) {
            rollback();
            throw;
        }
        // The log's own rows change no setting.
        if (settingsHold) settingsChanges = sqlite3_total_changes64(db);
    }

    void rollback() noexcept {
        dropCarried();
        forgetSettings();
        pending.rollbackTo(scopes.back().logged);
        if (scopes.size() == 1) {
            if (!sqlite3_get_autocommit(db)) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            flushAgain();
        } else if (!sqlite3_get_autocommit(db)) {
            const std::string name = "s" + std::to_string(scopes.size() - 1);
            sqlite3_exec(db, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr,
                         nullptr, nullptr);
        }
        scopes.pop_back();
    }

    std::string pragmaText(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) fail();
        std::string out;
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int code = sqlite3_extended_errcode(db);
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throwFailure(code, message);
        return out;
    }

    void run(std::uint32_t mask, const std::function<void()>& body, Flush flush = Flush::Now) {
        begin(mask, flush);
        try {
            body();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }
};

sqlite3* LocalStoreAccess::handle(LocalStore& store) { return store.m_impl->db; }

std::optional<Json> LocalStoreAccess::settingValue(LocalStore& store, const std::string& key) {
    return store.m_impl->settingValue(key);
}

void LocalStoreAccess::putSetting(LocalStore& store, const std::string& key, const Json& value) {
    store.m_impl->putSetting(key, value);
}

namespace {
void (*g_fallbackWatch)(int) = nullptr;
}  // namespace

void LocalStoreAccess::watchWalCommits(LocalStore& store, void (*watch)(int frames)) {
    auto& impl = *store.m_impl;
    if (impl.checkpointer) {
        impl.checkpointer->watchCommits(watch);
        return;
    }
    // A hook of ours replaces SQLite's automatic checkpoint: this one checkpoints as it would.
    g_fallbackWatch = watch;
    sqlite3_wal_hook(
        impl.db,
        [](void*, sqlite3* db, const char* name, int frames) {
            if (g_fallbackWatch) g_fallbackWatch(frames);
            if (frames >= store::Checkpointer::kWakeFrames)
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return SQLITE_OK;
        },
        nullptr);
}

void LocalStoreAccess::waitForCheckpoints(LocalStore& store) {
    if (store.m_impl->checkpointer) store.m_impl->checkpointer->waitUntilIdle();
}

LocalStore::LocalStore(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
LocalStore::~LocalStore() = default;

const std::string& LocalStore::path() const { return m_impl->path; }

void LocalStore::setBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(m_impl->db, static_cast<int>(timeout.count()));
}

StoreBusyError::StoreBusyError() : StoreError(kStoreBusyMessage) {}

std::unique_ptr<LocalStore> LocalStore::open(const std::string& path,
                                             std::chrono::milliseconds busyTimeout) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    const auto cannot = [&](const std::string& why) {
        return StoreError("Cannot open the store at " + path + ": " + why);
    };
    // SQLite gives its journal and shared-memory files the mode of the store file itself.
    keepFilePrivate(path);
    closeToOthers(path + "-wal");
    closeToOthers(path + "-shm");
    // No mutex on the connection: a LocalStore is one thread's (see the header), and a list
    // of a few thousand rows would otherwise take and give it back for every column read.
    const int rc = sqlite3_open_v2(path.c_str(), &impl->db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   store::walReadyVfs());
    if (rc != SQLITE_OK) {
        throw cannot(impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(impl->db, 1);
    sqlite3_busy_timeout(impl->db, static_cast<int>(busyTimeout.count()));
    if (store::addUtf16Collation(impl->db) != SQLITE_OK) {
        throw cannot(sqlite3_errmsg(impl->db));
    }
    try {
        // A new file takes its page size here, before WAL writes its first page (a file made
        // with other pages keeps them): a 1.5 KB sale and its outbox entry then fill a leaf
        // only every fourth or fifth time, where 4 KiB pages split one leaf of each every
        // other sale. Those 8 KiB cost the disk about what 4 KiB do.
        impl->exec("PRAGMA page_size=8192");
        // A file that is not a database fails here, at the first read of its header.
        const std::string mode = impl->pragmaText("PRAGMA journal_mode=WAL");
        if (mode != "wal") throw StoreError("the journal cannot be switched to WAL (" + mode + ")");
        impl->exec("PRAGMA synchronous=FULL");
        store::upkeepSchema(impl->db);
        impl->checkpointer = store::Checkpointer::start(impl->db, path);
    } catch (const StoreRefusedError& e) {
        throw StoreRefusedError(e.what(), path + ": " + e.detail());
    } catch (const StoreBusyError&) {
        throw;  // the store is sound, only held elsewhere: the user may try again
    } catch (const StoreError& e) {
        const int code = sqlite3_errcode(impl->db) & 0xff;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
            throw StoreRefusedError(kStoreDamagedText, path + ": " + e.what());
        }
        throw cannot(e.what());
    }
    return std::unique_ptr<LocalStore>(new LocalStore(std::move(impl)));
}

std::optional<Json> LocalStore::get(std::string_view table, const Json& key) {
    return m_impl->get(m_impl->table(table), key);
}

void LocalStore::put(std::string_view table, const Json& record) {
    m_impl->put(m_impl->table(table), record);
}

void LocalStore::putOver(std::string_view table, const Json& record,
                         std::initializer_list<JsonMemberOver> over,
                         std::optional<std::string_view> recordText) {
    m_impl->put(m_impl->table(table), record, false, nullptr, nullptr,
                std::span<const JsonMemberOver>(over.begin(), over.size()), recordText);
}

void LocalStore::insert(std::string_view table, const Json& record) {
    m_impl->put(m_impl->table(table), record, true);
}

void LocalStore::insertWritten(std::string_view table, const Json& columns,
                               const std::string& text) {
    m_impl->put(m_impl->table(table), columns, true, &text);
}

void LocalStore::update(std::string_view table, const Json& key, const Json& fields) {
    const TableDef& t = m_impl->table(table);
    if (!fields.is_object()) throw StoreError("The fields to update must be a JSON object");
    m_impl->beforeWrite(t);
    m_impl->run(1u << t.number, [&] {
        std::optional<Json> record = m_impl->get(t, key);
        if (!record) return;
        m_impl->merge(t, *record, fields);
        m_impl->put(t, *record);
    });
}

void LocalStore::remove(std::string_view table, const Json& key) {
    m_impl->remove(m_impl->table(table), key);
}

void LocalStore::removeAll(std::string_view table) { m_impl->removeAll(m_impl->table(table)); }

std::vector<Json> LocalStore::keys(std::string_view table) {
    const TableDef& t = m_impl->table(table);
    if (t.keyFields.size() != 1) throw StoreError("Table \"" + t.name + "\" has a compound key");
    sqlite3_stmt* s = m_impl->statement(t.selectKeys);
    StatementUse use(s);
    std::vector<Json> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Json::object_t key;
        store::readColumn(key, "k", s, 0);
        if (!key.empty()) out.push_back(std::move(key.front().second));
    }
    if (rc != SQLITE_DONE) m_impl->fail();
    return out;
}

std::vector<Json> LocalStore::all(std::string_view table) {
    const TableDef& t = m_impl->table(table);
    sqlite3_stmt* s = m_impl->statement(t.selectAll);
    StatementUse use(s);
    return m_impl->readDocs(s);
}

std::vector<Json> LocalStore::getAllByIndex(std::string_view table, std::string_view field,
                                            const Json& value) {
    const TableDef& t = m_impl->table(table);
    const IndexDef& ix = m_impl->index(t, field);
    if (!isIndexable(value)) return {};
    sqlite3_stmt* s = m_impl->statement(ix.selectEqual);
    StatementUse use(s);
    bindValue(s, 1, value);
    return m_impl->readDocs(s);
}

std::size_t LocalStore::countByIndex(std::string_view table, std::string_view field,
                                     const Json& value) {
    const TableDef& t = m_impl->table(table);
    const IndexDef& ix = m_impl->index(t, field);
    if (!isIndexable(value)) return 0;
    if (ix.tallied) return m_impl->tallied(ix, value);
    sqlite3_stmt* s = m_impl->statement(ix.countEqual);
    StatementUse use(s);
    bindValue(s, 1, value);
    return m_impl->readCount(s);
}

std::vector<Json> LocalStore::listByIndex(std::string_view table, std::string_view field,
                                          Order order, std::optional<std::size_t> limit) {
    const TableDef& t = m_impl->table(table);
    const IndexDef& ix = m_impl->index(t, field);
    sqlite3_stmt* s = m_impl->statement(order == Order::Ascending ? ix.listAsc : ix.listDesc);
    StatementUse use(s);
    if (sqlite3_bind_int64(s, 1, sqlLimit(limit)) != SQLITE_OK) m_impl->fail();
    return m_impl->readDocs(s);
}

std::vector<Json> LocalStore::listBriefByIndex(std::string_view table, std::string_view field,
                                               Order order, std::optional<std::size_t> limit) {
    const TableDef& t = m_impl->table(table);
    const IndexDef& ix = m_impl->index(t, field);
    sqlite3_stmt* s = m_impl->statement(order == Order::Ascending ? ix.briefAsc : ix.briefDesc);
    StatementUse use(s);
    if (sqlite3_bind_int64(s, 1, sqlLimit(limit)) != SQLITE_OK) m_impl->fail();
    // The column names in the order of the brief select: keys, indexed fields, kept fields.
    std::vector<const std::string*> names;
    for (const auto& k : t.keyFields) names.push_back(&k);
    for (const auto& other : t.indexes) names.push_back(&other.field);
    for (const auto& k : t.keptFields) names.push_back(&k);
    std::vector<Json> out;
    if (limit) out.reserve(std::min<std::size_t>(*limit, 10'000));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Json brief = Json::object();
        auto& fields = brief.get_ref<Json::object_t&>();
        fields.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            store::readColumn(fields, *names[i], s, static_cast<int>(i));
        }
        out.push_back(std::move(brief));
    }
    if (rc != SQLITE_DONE) m_impl->fail();
    return out;
}

std::vector<Json> LocalStore::firstWrittenByIndex(std::string_view table, std::string_view field,
                                                  const Json& value,
                                                  std::optional<std::size_t> limit) {
    std::vector<Json> out;
    for (Written& w : firstWrittenByIndexInOrder(table, field, value, limit)) {
        out.push_back(std::move(w.record));
    }
    return out;
}

std::vector<LocalStore::Written> LocalStore::firstWrittenByIndexInOrder(
    std::string_view table, std::string_view field, const Json& value,
    std::optional<std::size_t> limit) {
    const TableDef& t = m_impl->writeOrdered(table);
    const IndexDef& ix = m_impl->index(t, field);
    if (!isIndexable(value)) return {};
    sqlite3_stmt* s = m_impl->statement(ix.firstWritten);
    StatementUse use(s);
    bindValue(s, 1, value);
    if (sqlite3_bind_int64(s, 2, sqlLimit(limit)) != SQLITE_OK) m_impl->fail();
    std::vector<Written> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        out.push_back({sqlite3_column_int64(s, 1), Impl::docAt(s)});
    }
    if (rc != SQLITE_DONE) m_impl->fail();
    return out;
}

void LocalStore::updateWritten(std::string_view table, std::int64_t order, const Json& fields) {
    const TableDef& t = m_impl->writeOrdered(table);
    if (!fields.is_object()) throw StoreError("The fields to update must be a JSON object");
    m_impl->beforeWrite(t);
    m_impl->run(1u << t.number, [&] {
        std::optional<Json> record;
        {
            sqlite3_stmt* s = m_impl->statement(t.selectWritten);
            StatementUse use(s);
            if (sqlite3_bind_int64(s, 1, order) != SQLITE_OK) m_impl->fail();
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                record = Impl::docAt(s);
            } else if (rc != SQLITE_DONE) {
                m_impl->fail();
            }
        }
        if (!record) return;
        m_impl->merge(t, *record, fields);
        m_impl->put(t, *record, false, nullptr, &order);
    });
}

void LocalStore::removeWritten(std::string_view table, std::int64_t order) {
    const TableDef& t = m_impl->writeOrdered(table);
    m_impl->beforeWrite(t);
    const auto body = [&] {
        std::vector<std::string> counted;
        if (t.carriesCounts) {
            // Read before the entry that may carry them goes.
            m_impl->carriedCounts();
            sqlite3_stmt* find = m_impl->statement(t.lookupWritten);
            StatementUse use(find);
            if (sqlite3_bind_int64(find, 1, order) != SQLITE_OK) m_impl->fail();
            counted = m_impl->talliedValuesOf(t, find);
            if (counted.empty()) return;
        }
        sqlite3_stmt* s = m_impl->statement(t.deleteWritten);
        StatementUse use(s);
        if (sqlite3_bind_int64(s, 1, order) != SQLITE_OK) m_impl->fail();
        m_impl->stepWrite(s);
        if (sqlite3_changes(m_impl->db) > 0) {
            m_impl->untally(t, counted);
            m_impl->afterWrite();
        }
    };
    // The entry and the counts it took off go together.
    if (m_impl->scopes.empty() && t.carriesCounts) {
        m_impl->run(1u << t.number, body);
    } else {
        body();
    }
}

std::size_t LocalStore::count(std::string_view table) {
    const TableDef& t = m_impl->table(table);
    sqlite3_stmt* s = m_impl->statement(t.countAll);
    StatementUse use(s);
    return m_impl->readCount(s);
}

void LocalStore::transaction(std::initializer_list<std::string_view> tables,
                             const std::function<void()>& body) {
    std::uint32_t mask = 0;
    for (auto name : tables) mask |= 1u << m_impl->table(name).number;
    m_impl->run(mask, body);
}

void LocalStore::transaction(const std::vector<std::string>& tables,
                             const std::function<void()>& body) {
    transaction(tables, Flush::Now, body);
}

void LocalStore::transaction(const std::vector<std::string>& tables, Flush flush,
                             const std::function<void()>& body) {
    std::uint32_t mask = 0;
    for (const auto& name : tables) mask |= 1u << m_impl->table(name).number;
    m_impl->run(mask, body, flush);
}

void LocalStore::readTransaction(const std::function<void()>& body) {
    if (!m_impl->scopes.empty() || m_impl->readDepth > 0) {
        body();
        return;
    }
    m_impl->exec("BEGIN");
    ++m_impl->readDepth;
    try {
        body();
    } catch (...) {
        --m_impl->readDepth;
        sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    --m_impl->readDepth;
    if (sqlite3_exec(m_impl->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(m_impl->db);
        if (!sqlite3_get_autocommit(m_impl->db)) {
            sqlite3_exec(m_impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw StoreError(message);
    }
}

std::uint64_t LocalStore::changeCounter() const { return m_impl->changes; }

std::uint64_t LocalStore::changeMark() {
    sqlite3_stmt* s = m_impl->statement(store::changeLog().selectMark);
    StatementUse use(s);
    return static_cast<std::uint64_t>(m_impl->readCount(s));
}

std::vector<LocalStore::Changed> LocalStore::changedSince(std::uint64_t mark) {
    return store::readChangedSince(
        m_impl->db, [this](const std::string& sql) { return m_impl->statement(sql); }, mark);
}

std::string storedJsonText(const Json& record) {
    std::string text;
    try {
        appendJsonText(record, text, kStoredJsonForm);
    } catch (const JsonTextError& e) {
        throw StoreError(e.what());
    }
    return text;
}

std::unique_ptr<LocalStore> openLocalStore(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path parent = pathFromUtf8(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    return LocalStore::open(path);
}

std::unique_ptr<LocalStore> openLocalStore() {
    return openLocalStore(pathToUtf8(defaultStorePath()));
}

DamagedSettingError::DamagedSettingError(std::string key)
    : DamagedRecordError(damagedSettingText(key)), m_key(std::move(key)) {}

std::optional<Json> getSetting(LocalStore& store, std::string_view key,
                               std::optional<Json> fallback) {
    std::optional<Json> value;
    try {
        value = LocalStoreAccess::settingValue(store, std::string(key));
    } catch (const DamagedRecordError&) {
        throw DamagedSettingError(std::string(key));
    }
    if (!value) return fallback;
    return value;
}

std::optional<Json> getSoundSetting(LocalStore& store, std::string_view key,
                                    std::optional<Json> fallback) {
    try {
        return getSetting(store, key, fallback);
    } catch (const DamagedSettingError&) {
        return fallback;
    }
}

std::vector<std::string> damagedSettings(LocalStore& store) {
    sqlite3* db = LocalStoreAccess::handle(store);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT k1, doc FROM \"meta\" ORDER BY k1", -1, &s, nullptr) !=
        SQLITE_OK) {
        throw StoreError(sqlite3_errmsg(db));
    }
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* doc = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const int n = sqlite3_column_bytes(s, 1);
        const Json record = Json::parse(doc, doc + n, nullptr, false);
        if (!record.is_discarded()) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        keys.emplace_back(key ? key : "");
    }
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw StoreError(message);
    return keys;
}

const char* damagedSettingText(std::string_view key) {
    if (key == "business") {
        return "کاروبار کا محفوظ ریکارڈ خراب ہے، اس لیے اس کا نام نہیں دکھایا جا سکتا۔ فروخت جاری "
               "رہے گی؛ آلہ دوبارہ جوڑنے سے یہ ٹھیک ہو جائے گا۔";
    }
    if (key == "device") {
        return "آلے کا محفوظ ریکارڈ خراب ہے، اس لیے بل نمبر نہیں بن سکتا۔ آلہ دوبارہ جوڑیں۔";
    }
    if (key == "server" || key == "token") {
        return "اس آلے کے رابطے کا محفوظ ریکارڈ خراب ہے، اس لیے سنک نہیں ہو سکتا۔ آلہ دوبارہ "
               "جوڑیں۔";
    }
    if (key.substr(0, 8) == "counter:") {
        return "بل نمبروں کا محفوظ شمار خراب ہے، اس لیے بل نمبر نہیں بن سکتا۔ مدد کے لیے "
               "quendrix-cli check چلائیں۔";
    }
    return "ایک محفوظ ترتیب خراب ہے۔ مدد کے لیے quendrix-cli check چلائیں۔";
}

void putSetting(LocalStore& store, std::string_view key, const Json& value) {
    LocalStoreAccess::putSetting(store, std::string(key), value);
}

const std::vector<std::string>& syncedTables() {
    static const std::vector<std::string> kSynced = {
        "product",  "product_variant", "customer", "payment_method", "branch", "tax_rate",
        "category", "stock_level",     "sale"};
    return kSynced;
}

const std::vector<std::string>& pulledTables() {
    static const std::vector<std::string> kPulled = [] {
        std::vector<std::string> names = syncedTables();
        names.insert(names.end(), {"other", "meta"});
        return names;
    }();
    return kPulled;
}

const std::vector<std::string>& allTables() {
    static const std::vector<std::string> kAll = [] {
        std::vector<std::string> names;
        for (const auto& t : store::tables()) names.push_back(t.name);
        return names;
    }();
    return kAll;
}

}  // namespace quendrix
