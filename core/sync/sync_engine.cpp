#include "core/sync/sync_engine.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/platform/clock.h"

namespace quendrix {
namespace {

// Text order by UTF-16 code units, as the store orders its keys: compare code points, except
// that characters above U+FFFF (surrogate pairs) sort below U+E000..U+FFFF.
std::uint32_t nextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) length = 1;
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += length;
    return cp;
}

std::uint32_t utf16Weight(std::uint32_t cp) {
    if (cp >= 0x10000) return 0xD800 + ((cp - 0x10000) >> 10);  // its high surrogate
    return cp;
}

bool utf16Less(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t ca = nextCodePoint(a, i);
        const std::uint32_t cb = nextCodePoint(b, j);
        if (ca == cb) continue;
        const std::uint32_t wa = utf16Weight(ca);
        const std::uint32_t wb = utf16Weight(cb);
        if (wa != wb) return wa < wb;
        return ca < cb;  // same high surrogate: the low one decides, in code point order
    }
    return i >= a.size() && j < b.size();
}

// Key order of the outbox's created_at: numbers, then texts, then entries outside the index.
int keyRank(const Json& value) {
    if (value.is_number()) return 0;
    if (value.is_string()) return 1;
    return 2;
}

bool keyLess(const Json& a, const Json& b) {
    const int ra = keyRank(a);
    const int rb = keyRank(b);
    if (ra != rb) return ra < rb;
    if (ra == 0) return a.get<double>() < b.get<double>();
    if (ra == 1) return utf16Less(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    return false;
}

const Json& field(const Json& record, const char* name) {
    static const Json none;
    if (!record.is_object()) return none;
    const auto found = record.find(name);
    return found == record.end() ? none : *found;
}

bool isPending(const Json& entry) {
    const Json& status = field(entry, "status");
    return status.is_string() && status.get_ref<const std::string&>() == "pending";
}

// The oldest `limit` pending entries: created_at order, ties in mutation_id order.
std::vector<Json> oldestPending(LocalStore& store, std::size_t limit) {
    std::vector<Json> batch;
    store.readTransaction([&] {
        const std::size_t pending = store.countByIndex("outbox", "status", "pending");
        if (pending == 0) return;
        const std::size_t wanted = std::min(limit, pending);
        // Every entry that is not pending can stand before the pending ones in the index.
        const std::size_t others = store.count("outbox") - pending;
        for (Json& entry :
             store.listByIndex("outbox", "created_at", Order::Ascending, wanted + others)) {
            if (isPending(entry)) batch.push_back(std::move(entry));
            if (batch.size() == wanted) return;
        }
        // Some pending entry has a created_at outside the index: order them all here.
        batch = store.getAllByIndex("outbox", "status", "pending");
        std::stable_sort(batch.begin(), batch.end(), [](const Json& a, const Json& b) {
            return keyLess(field(a, "created_at"), field(b, "created_at"));
        });
        batch.resize(wanted);
    });
    return batch;
}

bool isTextNamed(const Json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

bool isSyncedTable(const std::string& entity) {
    const auto& tables = syncedTables();
    return std::find(tables.begin(), tables.end(), entity) != tables.end();
}

}  // namespace

std::size_t pendingCount(LocalStore& store) {
    return store.countByIndex("outbox", "status", "pending");
}

PushResult pushOutbox(LocalStore& store, const ApiClient& client) {
    PushResult result;
    for (;;) {
        std::vector<Json> batch = oldestPending(store, kPushBatchSize);
        if (batch.empty()) break;

        Json mutations = Json::array();
        std::unordered_map<std::string, bool> settled;  // mutation_id -> settled already
        for (const Json& entry : batch) {
            mutations.push_back(field(entry, "payload"));
            const Json& id = field(entry, "mutation_id");
            if (id.is_string()) settled.emplace(id.get<std::string>(), false);
        }

        const Json answer = client.push(mutations);
        const Json& results = field(answer, "results");
        std::size_t settledNow = 0;
        PushResult pass;
        // One commit per answer rather than one per entry: the disk is flushed once per
        // batch. Should it fail, the whole batch stays pending and is sent again, which the
        // server answers as accepted without applying twice (it keys on mutation_id).
        store.transaction({"outbox"}, [&] {
            if (!results.is_array()) return;
            for (const Json& item : results) {
                const Json& id = field(item, "mutation_id");
                if (!id.is_string()) continue;
                const auto entry = settled.find(id.get<std::string>());
                if (entry == settled.end() || entry->second) continue;
                entry->second = true;
                ++settledNow;
                const Json& status = field(item, "status");
                if (status.is_string() && status.get_ref<const std::string&>() == "rejected") {
                    const Json& error = field(item, "error");
                    Json change = Json::object();
                    change["status"] = "rejected";
                    change["error"] = isTextNamed(error) ? error : Json("rejected");
                    store.update("outbox", id, change);
                    ++pass.rejected;
                } else {
                    store.remove("outbox", id);
                    ++pass.sent;
                }
            }
        });
        result.sent += pass.sent;
        result.rejected += pass.rejected;
        if (batch.size() < kPushBatchSize) break;
        // The same oldest entries would go again unchanged; leave them for the next sync.
        if (settledNow == 0) break;
    }
    return result;
}

void applyChanges(LocalStore& store, const Json& changes) {
    if (!changes.is_array()) throw StoreError("pulled changes are not a list");
    store.transaction({"product", "product_variant", "customer", "payment_method", "branch",
                       "tax_rate", "category", "stock_level", "sale", "other"},
                      [&] {
                          for (const Json& change : changes) {
                              if (!change.is_object())
                                  throw StoreError("a pulled change is not a record");
                              const Json& entity = field(change, "entity");
                              const Json& id = field(change, "id");
                              if (!isTextNamed(entity))
                                  throw StoreError("a pulled change names no entity");
                              if (!isTextNamed(id) && !id.is_number_integer()) {
                                  throw StoreError("a pulled change of " +
                                                   entity.get<std::string>() + " has no usable id");
                              }
                              const std::string& name = entity.get_ref<const std::string&>();
                              const bool own = isSyncedTable(name);
                              const Json& deleted = field(change, "deleted");
                              if (deleted.is_boolean() && deleted.get<bool>()) {
                                  if (own) {
                                      store.remove(name, id);
                                  } else {
                                      store.remove("other", Json::array({entity, id}));
                                  }
                                  continue;
                              }
                              const Json& data = field(change, "data");
                              Json record = data.is_object() ? data : Json::object();
                              record["id"] = id;
                              record["version"] = field(change, "version");
                              if (own) {
                                  store.put(name, record);
                              } else {
                                  record["entity"] = entity;
                                  store.put("other", record);
                              }
                          }
                      });
}

std::int64_t pullChanges(LocalStore& store, const ApiClient& client, const PageCallback& onPage) {
    Json cursor = getSetting(store, "cursor", Json(0)).value_or(Json(0));
    if (cursor.is_null()) cursor = 0;
    std::int64_t received = 0;
    for (;;) {
        const Json answer = client.pull(cursor, kPullPageSize);
        const Json& changes = field(answer, "changes");
        const Json& next = field(answer, "cursor");
        // Nothing of an answer that cannot move the cursor is written: a page applied
        // without its cursor would come again, and a missing cursor must not erase ours.
        if (next.is_null() || !(changes.is_null() || changes.is_array())) {
            throw ApiError(kUnusableAnswerMessage, 200, Json::object(),
                           answer.is_object() ? answer : Json::object());
        }
        static const Json kNoChanges = Json::array();
        const Json& page = changes.is_array() ? changes : kNoChanges;
        applyChanges(store, page);
        received += static_cast<std::int64_t>(page.size());
        const bool stuck = next == cursor;
        cursor = next;
        putSetting(store, "cursor", cursor);
        if (onPage) onPage(received);
        const Json& more = field(answer, "has_more");
        // A page that leaves the cursor where it was cannot lead anywhere: the same request
        // would bring the same page again, for ever, so the pull ends there.
        if (!(more.is_boolean() && more.get<bool>()) || stuck) break;
    }
    putSetting(store, "last_sync_at", nowIso());
    return received;
}

SyncResult syncAll(LocalStore& store, const ApiClient& client, const PageCallback& onPage) {
    const PushResult pushed = pushOutbox(store, client);
    SyncResult result;
    result.sent = pushed.sent;
    result.rejected = pushed.rejected;
    result.received = pullChanges(store, client, onPage);
    return result;
}

}  // namespace quendrix
