#include "core/sync/sync_engine.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/platform/clock.h"
#include "core/store/record_fields.h"
#include "core/sync/device_link.h"
#include "core/sync/own_numbers.h"

namespace quendrix {
namespace {

// The oldest `limit` pending entries: in the order they were written on this device, which
// a clock set back does not change (created_at is only the time the device showed).
std::vector<LocalStore::Written> oldestPending(LocalStore& store, std::size_t limit) {
    return store.firstWrittenByIndexInOrder("outbox", "status", "pending", limit);
}

bool isTextNamed(const Json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

bool isSyncedTable(const std::string& entity) {
    const auto& tables = syncedTables();
    return std::find(tables.begin(), tables.end(), entity) != tables.end();
}

// `page`: the text the change came in, when known, so that its data is stored as it came.
void applyChange(LocalStore& store, const Json& change, const std::string& ownPrefix,
                 const JsonWithText* page) {
    if (!change.is_object()) throw StoreError("a pulled change is not a record");
    const Json& entity = field(change, "entity");
    const Json& id = field(change, "id");
    if (!isTextNamed(entity)) throw StoreError("a pulled change names no entity");
    if (!isTextNamed(id) && !id.is_number_integer()) {
        throw StoreError("a pulled change of " + entity.get<std::string>() + " has no usable id");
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
        return;
    }
    // The record is the change's data with its id and version over it, written straight from
    // the page (its very text where it is the store's): no record is made of it.
    static const Json kNoData = Json::object();
    const auto data = change.find("data");
    const Json& given = data != change.end() && data->is_object() ? *data : kNoData;
    const Json& version = field(change, "version");
    // Sales and the documents kept in `other` may carry numbers this device issued (their
    // number and their payments' numbers, which the id and version never name).
    if ((name == "sale" || !own) && !ownPrefix.empty()) raiseCountersPast(store, given, ownPrefix);
    const auto text = page ? page->storedTextOf(given) : std::nullopt;
    if (own) {
        store.putOver(name, given, {{"id", &id}, {"version", &version}}, text);
    } else {
        store.putOver("other", given, {{"id", &id}, {"version", &version}, {"entity", &entity}},
                      text);
    }
}

// The page's changes and, when given, the cursor after them: one transaction, flushed with
// the next flushed commit (a sale's, the pull's last), as a page a power cut takes is pulled
// again from the cursor before it, and a commit is never lost without those after it.
void applyPage(LocalStore& store, const Json& changes, const Json* cursor = nullptr,
               const JsonWithText* page = nullptr) {
    if (!changes.is_array()) throw StoreError("pulled changes are not a list");
    store.transaction(pulledTables(), LocalStore::Flush::WithNext, [&] {
        std::string ownPrefix;  // none while the device record is damaged
        try {
            ownPrefix = storedDevicePrefix(store);
        } catch (const DamagedRecordError&) {
        }
        for (const Json& change : changes) applyChange(store, change, ownPrefix, page);
        if (cursor) putSetting(store, "cursor", *cursor);
    });
}

// Sends `request` on a thread of its own; the future gives the answer or the client's error.
// `spent`, a page already written, is let go of there too, as taking a page's tree apart costs
// the writing thread nearly as much as reading it. Should no thread be had, the request is
// sent on this one when its answer is asked for.
std::future<JsonWithText> fetchLater(const ApiClient& client, HttpRequest request,
                                     JsonWithText spent = {}) {
    struct Fetch {
        HttpRequest request;
        JsonWithText spent;
    };
    auto fetch = std::make_shared<Fetch>(Fetch{std::move(request), std::move(spent)});
    const auto run = [&client, fetch] {
        fetch->spent = JsonWithText();
        return client.answerWithTextTo(fetch->request);
    };
    try {
        return std::async(std::launch::async, run);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, run);
    }
}

}  // namespace

std::size_t pendingCount(LocalStore& store) {
    return store.countByIndex("outbox", "status", "pending");
}

PushResult pushOutbox(LocalStore& store, const ApiClient& client) {
    PushResult result;
    for (;;) {
        std::vector<LocalStore::Written> batch = oldestPending(store, kPushBatchSize);
        if (batch.empty()) break;

        Json mutations = Json::array();
        struct Sent {
            std::int64_t order = 0;  // the entry's write number, which finds it again
            bool settled = false;
        };
        std::unordered_map<std::string, Sent> sent;  // by mutation_id
        for (const LocalStore::Written& entry : batch) {
            mutations.push_back(field(entry.record, "payload"));
            const Json& id = field(entry.record, "mutation_id");
            if (id.is_string()) sent.emplace(id.get<std::string>(), Sent{entry.order});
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
                const auto entry = sent.find(id.get<std::string>());
                if (entry == sent.end() || entry->second.settled) continue;
                entry->second.settled = true;
                ++settledNow;
                const Json& status = field(item, "status");
                if (status.is_string() && status.get_ref<const std::string&>() == "rejected") {
                    const Json& error = field(item, "error");
                    Json change = Json::object();
                    change["status"] = "rejected";
                    change["error"] = isTextNamed(error) ? error : Json("rejected");
                    store.updateWritten("outbox", entry->second.order, change);
                    ++pass.rejected;
                } else {
                    store.removeWritten("outbox", entry->second.order);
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

void applyChanges(LocalStore& store, const Json& changes) { applyPage(store, changes); }

void applyChanges(LocalStore& store, const Json& changes, const JsonWithText& readFrom) {
    applyPage(store, changes, nullptr, &readFrom);
}

std::int64_t pullChanges(LocalStore& store, const ApiClient& client, const PageCallback& onPage) {
    // A damaged cursor starts the feed again: applying a change twice leaves the same records.
    Json cursor = getSoundSetting(store, "cursor", Json(0)).value_or(Json(0));
    if (cursor.is_null()) cursor = 0;
    std::int64_t received = 0;
    // The next page is asked for and read on a thread of its own while this one writes the
    // page before it, so the store never waits on the network nor the network on the store.
    // Pages are still written one by one in the feed's order, each with its cursor.
    std::future<JsonWithText> nextPage =
        fetchLater(client, client.pullRequest(cursor, kPullPageSize));
    JsonWithText spent;
    for (;;) {
        JsonWithText read = nextPage.get();
        const Json& answer = read.value();
        const Json& changes = field(answer, "changes");
        const Json& next = field(answer, "cursor");
        // Nothing of an answer that cannot move the cursor is written: a page applied
        // without its cursor would come again, and a missing cursor must not erase ours.
        if (next.is_null() || !(changes.is_null() || changes.is_array())) {
            throw ApiError(kUnusableAnswerMessage, 200, Json::object(),
                           answer.is_object() ? answer : Json::object());
        }
        const Json& more = field(answer, "has_more");
        // A page that leaves the cursor where it was cannot lead anywhere: the same request
        // would bring the same page again, for ever, so the pull ends there.
        const bool last = !(more.is_boolean() && more.get<bool>()) || next == cursor;
        if (!last) {
            nextPage =
                fetchLater(client, client.pullRequest(next, kPullPageSize), std::move(spent));
        }
        // Should the page fail, leaving here waits for the request under way (its answer is
        // dropped), as it uses the client.
        const std::size_t count = changes.is_array() ? changes.size() : 0;
        // The page's own list, not a copy: a copy would be slow and keep none of the texts.
        static const Json kNoChanges = Json::array();
        applyPage(store, changes.is_array() ? changes : kNoChanges, &next, &read);
        received += static_cast<std::int64_t>(count);
        cursor = next;
        if (onPage) onPage(received);
        if (last) break;
        spent = std::move(read);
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
