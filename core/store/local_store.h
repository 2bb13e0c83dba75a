// The local store: one SQLite file holding the till's tables of JSON records.
// A LocalStore is one connection. It is not shared between threads: each thread
// (the UI, a sync job) opens its own; SQLite serialises their write transactions.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/json.h"
#include "core/platform/json_text.h"

namespace quendrix {

// A failure of the store, carrying SQLite's own message (or ours for bad input).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A store file that this till will not use: what() is the text the user reads (an Urdu
// text of the text table, translated where it is shown), detail() says for support what
// was found and where.
class StoreRefusedError : public StoreError {
  public:
    StoreRefusedError(const char* message, std::string detail)
        : StoreError(message), m_detail(std::move(detail)) {}
    const std::string& detail() const { return m_detail; }

  private:
    std::string m_detail;
};

// A stored record whose text no longer reads as JSON.
class DamagedRecordError : public StoreError {
  public:
    using StoreError::StoreError;
};

// The texts of StoreRefusedError.
// The file is damaged (SQLite's check fails, or it is no database at all).
inline constexpr const char* kStoreDamagedText =
    "دکان کی ڈیٹا فائل خراب ہے۔ ایپ اسے استعمال نہیں کرے گی تاکہ مزید نقصان نہ ہو۔ حل: "
    "quendrix-cli "
    "export سے نہ بھیجی گئی تبدیلیاں اور بل فائل میں محفوظ کریں، پھر نئی ڈیٹا فائل جوڑ کر "
    "quendrix-cli "
    "import سے انہیں واپس لائیں۔";
// A table that held the device's own records is missing or not as this till makes it.
inline constexpr const char* kStoreIncompleteText =
    "دکان کی ڈیٹا فائل نامکمل ہے: اس کا ایک ضروری حصہ غائب ہے یا بدلا ہوا ہے۔ ایپ اسے استعمال نہیں "
    "کرے "
    "گی تاکہ کچھ ضائع نہ ہو۔ مدد کے لیے quendrix-cli check چلائیں۔";
// The file was written by a newer version of the app.
inline constexpr const char* kStoreNewerText =
    "یہ ڈیٹا فائل ایپ کے نئے ورژن کی ہے۔ اسے کھولنے کے لیے ایپ اپڈیٹ کریں۔";

// Another connection (or another program) held the store for longer than this
// connection's busy timeout. Its message is the Urdu text the user sees, translated only
// where it is shown; nothing of the refused write was stored.
class StoreBusyError : public StoreError {
  public:
    StoreBusyError();
};

// The Urdu text of StoreBusyError.
inline constexpr const char* kStoreBusyMessage =
    "ڈیٹا ابھی کسی دوسرے پروگرام کے استعمال میں ہے۔ کچھ محفوظ نہیں ہوا، تھوڑی دیر بعد دوبارہ کوشش "
    "کریں۔";

// How long a connection waits for another's write transaction by default (sync jobs,
// tools), and how long a write that a person waits on may wait before it is refused.
inline constexpr std::chrono::milliseconds kDefaultBusyTimeout{15'000};
inline constexpr std::chrono::milliseconds kInteractiveBusyTimeout{2'000};

enum class Order { Ascending, Descending };

class LocalStore {
  public:
    // Opens (creating when missing) the store file at `path` with its twelve tables, bringing
    // an older store up to this build's schema and putting back a missing index, or a missing
    // table of pulled records only (the next pull then starts from the beginning). Throws
    // StoreRefusedError for a damaged or incomplete file or one of a newer version, else
    // StoreError when the file cannot be opened. The file is made readable by its owner only.
    // StoreBusyError when another program keeps it locked past `busyTimeout`, which stays
    // the connection's busy timeout.
    static std::unique_ptr<LocalStore> open(const std::string& path,
                                            std::chrono::milliseconds busyTimeout);
    static std::unique_ptr<LocalStore> open(const std::string& path) {
        return open(path, kDefaultBusyTimeout);
    }

    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    const std::string& path() const;

    // How long a write transaction waits while another connection writes before it fails
    // with StoreBusyError (kDefaultBusyTimeout from open()).
    void setBusyTimeout(std::chrono::milliseconds timeout);

    // Keys are a Json number or text; the `other` table takes the pair
    // ["entity", "id"] as a two-element Json array.
    // Returns the record, or nullopt when none has that key.
    std::optional<Json> get(std::string_view table, const Json& key);
    // Inserts or replaces whole. Throws StoreError when the record has no usable key.
    void put(std::string_view table, const Json& record);
    // Puts the record `record` would be with each of `over` set over its fields (in place, or
    // after them when it has none of that name), as put would, without making that record
    // (a pulled record is its data with the change's id and version). Names are distinct.
    // `recordText`, when given, is the text of `record` in the store's form (the page's own,
    // kept by JsonWithText), copied in place of writing the record again.
    void putOver(std::string_view table, const Json& record,
                 std::initializer_list<JsonMemberOver> over,
                 std::optional<std::string_view> recordText = std::nullopt);
    // Puts a record whose key was made just now (a new record id) and so cannot be there yet:
    // one write, no look-up first. Throws StoreError when the key is taken after all.
    void insert(std::string_view table, const Json& record);
    // The same for a record whose JSON text the caller has written already (as
    // core/platform/json_text.h writes it in the store's form), so that one text serves two
    // records: `text` is the whole record, `columns` holds at least its key, indexed and kept
    // fields. In the outbox, whose key has no unique index, the key is not searched for.
    void insertWritten(std::string_view table, const Json& columns, const std::string& text);
    // Sets the given fields of the stored record, keeping the others; no-op when missing.
    void update(std::string_view table, const Json& key, const Json& fields);
    // Removes the record; no-op when missing.
    void remove(std::string_view table, const Json& key);
    // Removes every record of the table; inside a transaction like any other write.
    void removeAll(std::string_view table);
    // Every record in primary-key order.
    std::vector<Json> all(std::string_view table);
    // The key of every record of a table with a one-field key, in no set order, read without
    // the records (a damaged record's key too). Throws StoreError for the compound key.
    std::vector<Json> keys(std::string_view table);
    // Records whose indexed `field` equals `value`, in primary-key order.
    std::vector<Json> getAllByIndex(std::string_view table, std::string_view field,
                                    const Json& value);
    std::size_t countByIndex(std::string_view table, std::string_view field, const Json& value);
    // Records in the order of the index on `field` (records outside the index are
    // left out); ties in primary-key order, reversed too when descending.
    std::vector<Json> listByIndex(std::string_view table, std::string_view field, Order order,
                                  std::optional<std::size_t> limit = std::nullopt);
    // The same order, each record brief: only its key, its indexed fields and the fields
    // the table keeps beside it (a sale: kind, customer_id, grand_total, due_total, status,
    // voided_at), read without the record itself. An indexed field that is not a number or
    // text, and a field the record lacks, are left out.
    std::vector<Json> listBriefByIndex(std::string_view table, std::string_view field, Order order,
                                       std::optional<std::size_t> limit = std::nullopt);
    std::size_t count(std::string_view table);
    // The first `limit` (none: all) records whose indexed `field` equals `value`, in the order
    // they were first put; replacing a record keeps its place. Only the outbox keeps that order.
    std::vector<Json> firstWrittenByIndex(std::string_view table, std::string_view field,
                                          const Json& value,
                                          std::optional<std::size_t> limit = std::nullopt);
    // A record of a write-ordered table with its write number, which finds it again at no cost
    // (its key there has no index of its own).
    struct Written {
        std::int64_t order = 0;
        Json record;
    };
    // The same records as firstWrittenByIndex, each with its write number.
    std::vector<Written> firstWrittenByIndexInOrder(std::string_view table, std::string_view field,
                                                    const Json& value,
                                                    std::optional<std::size_t> limit);
    // Sets the given fields of the record of that write number, keeping the others (its key
    // stays); no-op when missing.
    void updateWritten(std::string_view table, std::int64_t order, const Json& fields);
    // Removes the record of that write number; no-op when missing.
    void removeWritten(std::string_view table, std::int64_t order);

    // Runs `body` in one read-write transaction (BEGIN IMMEDIATE) over `tables`:
    // commits when it returns, rolls every write back when it throws and rethrows.
    // Waits (busy timeout) while another connection writes, then throws StoreBusyError. A write
    // inside the body to a table not named throws StoreError. A transaction opened inside another
    // becomes a savepoint of it: its tables must be among the outer ones, and a throw undoes only
    // its own writes (the outer one goes on unless the exception escapes it too).
    void transaction(std::initializer_list<std::string_view> tables,
                     const std::function<void()>& body);
    void transaction(const std::vector<std::string>& tables, const std::function<void()>& body);

    // When a write transaction's commit reaches the disk. Either way it is atomic, and commits
    // reach the file in the order they were made.
    enum class Flush {
        // Flushed before the commit returns: whatever a person did (a sale, an edit).
        Now,
        // Left for the next flushed commit or checkpoint of any connection to flush with it,
        // so a power cut can lose it (and whatever came after it) but never what came before.
        // Only for writes that can be made again from elsewhere: a pulled page written with
        // the cursor after it, which is then simply pulled again.
        WithNext,
    };
    // The same as transaction(tables, body), committed as `flush` says. Inside another
    // transaction it is a savepoint of it, committed as the outer one is; Flush::Now inside a
    // transaction of Flush::WithNext throws StoreError, writing nothing.
    void transaction(const std::vector<std::string>& tables, Flush flush,
                     const std::function<void()>& body);

    // Runs `body` in one read transaction: every read inside sees one snapshot. Writes
    // inside it throw StoreError. Inside a write transaction it just runs the body.
    void readTransaction(const std::function<void()>& body);

    // The number of the latest committed transaction that wrote or removed a product, variant
    // or tax rate, on any connection (0: none yet); it only grows while the store is open. Every
    // write of the store's own (put, insert, update, remove, removeAll) moves it; a statement
    // run on the raw connection does not.
    std::uint64_t changeMark();
    struct Changed {
        std::string table;
        Json key;
    };
    // The keys of those records written or removed after `mark`, each once at its latest
    // change, oldest first. Throws DamagedRecordError when the log does not read.
    std::vector<Changed> changedSince(std::uint64_t mark);

    // Incremented by every committed write of this connection; lets caches notice change.
    std::uint64_t changeCounter() const;

    struct Impl;

  private:
    friend struct LocalStoreAccess;  // core/store internals and tests
    explicit LocalStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The text of a record as the store writes it (for LocalStore::insertWritten, or a column's
// value); throws StoreError, as a put would, for a text that is not UTF-8.
std::string storedJsonText(const Json& record);

// The store "business-pos": at `path`, or at defaultStorePath() (core/platform/paths.h)
// when none is given; missing parent folders are created.
std::unique_ptr<LocalStore> openLocalStore(const std::string& path);
std::unique_ptr<LocalStore> openLocalStore();

// A setting whose stored record no longer reads; what() is damagedSettingText(key).
class DamagedSettingError : public DamagedRecordError {
  public:
    explicit DamagedSettingError(std::string key);
    const std::string& key() const { return m_key; }

  private:
    std::string m_key;
};

// The value stored under `key` in `meta`, or `fallback` when the key was never
// written. A stored null, "" or 0 comes back as stored. Throws DamagedSettingError when
// the record of that key is damaged.
std::optional<Json> getSetting(LocalStore& store, std::string_view key,
                               std::optional<Json> fallback = std::nullopt);
// The same, but a damaged record reads as never written: for readers that can do without
// the setting (a name to show, the server's cursor); damagedSettings() reports it.
std::optional<Json> getSoundSetting(LocalStore& store, std::string_view key,
                                    std::optional<Json> fallback = std::nullopt);
void putSetting(LocalStore& store, std::string_view key, const Json& value);

// The keys of the settings whose records are damaged, in key order; empty when all read.
std::vector<std::string> damagedSettings(LocalStore& store);

// What the user is told of a damaged setting and of what it stops (an Urdu text of the
// text table): the business name, the bill numbers, the link, or a setting in general.
const char* damagedSettingText(std::string_view key);

// The nine tables that mirror a synced entity of the same name, in order.
const std::vector<std::string>& syncedTables();
// What a pulled page writes: the synced tables, the records of entities the till does not
// keep ("other") and the settings (the cursor, the counters a pulled number raises).
const std::vector<std::string>& pulledTables();
// Every table of the schema.
const std::vector<std::string>& allTables();

}  // namespace quendrix
