// The change feed: push with idempotent mutations, paged pull, site-side writes and seeding.
#include <algorithm>

#include "site/crypto.h"
#include "site/site_store.h"
#include "site/site_time.h"

namespace quendrix::site {
namespace {

// A longer list is refused whole with 422, before the lock is taken or anything is written.
constexpr size_t kMaxMutationsPerPush = 500;

// Writes compact JSON. Bytes that are not valid UTF-8 become the replacement character; the
// library's default handler would throw on them instead.
std::string dumpJson(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `text` as a JSON string, as dumpJson writes it: most names and ids need no escape, so they
// go out as they are, and only the others through the library.
void appendJsonString(std::string& out, std::string_view text) {
    // Bytes of non-ASCII letters fail this test whether char is signed (they are below 0x20) or
    // unsigned (they are above 0x7f), so such text goes through the library, which also checks its
    // UTF-8.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += dumpJson(Json(std::string(text)));
    }
}

// Accepts 1 to 64 characters, starting with a letter: "tax_rate" passes, while "_rate", "2rate"
// and "Rate" do not.
bool isEntityName(const std::string& s) {
    if (s.empty() || s.size() > 64 || s[0] < 'a' || s[0] > 'z') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Why the mutation cannot be taken as it is, or empty when it is well formed.
std::string malformedReason(const Json& m) {
    // The first failing check gives the reason. pushOne() reads the fields without checking their
    // types again, so a check dropped here would turn a rejected mutation into an exception that
    // ends the whole push.
    auto entity = m.find("entity");
    if (entity == m.end() || !entity->is_string() || !isEntityName(entity->get<std::string>())) {
        return "entity must be a lower-case entity name";
    }
    auto op = m.find("op");
    if (op == m.end() || !op->is_string() || (*op != "upsert" && *op != "delete")) {
        return "op must be \"upsert\" or \"delete\"";
    }
    auto rid = m.find("record_id");
    if (rid == m.end() || !rid->is_string() || rid->get<std::string>().empty() ||
        rid->get<std::string>().size() > 200) {
        return "record_id must be a non-empty text";
    }
    // Absent and null both mean that the sender claims no version. Otherwise 0 and 12 pass, while
    // -1 and 1.5 do not.
    auto base = m.find("base_version");
    if (base != m.end() && !base->is_null() &&
        !(base->is_number_unsigned() || (base->is_number_integer() && *base >= 0))) {
        return "base_version must be null or a whole number";
    }
    // Only an upsert needs changes; a delete never reads them.
    auto changes = m.find("changes");
    if (*op == "upsert" && (changes == m.end() || !changes->is_object())) {
        return "changes must be an object";
    }
    auto children = m.find("children");
    if (children != m.end()) {
        if (!children->is_object()) return "children must be an object of lists";
        for (auto& [name, list] : children->items()) {
            if (!list.is_array()) return "children." + name + " must be a list";
        }
    }
    auto time = m.find("device_time");
    if (time != m.end() && !time->is_string()) return "device_time must be a text";
    return {};
}

// The same entity, number and prefix give the same data. Remainders keep values in range however
// large n grows: the price runs from 10 to 999, and the digits after 0300 stay seven, from 1000000
// to 9999999.
Json seedData(const std::string& entity, int64_t n, const std::string& prefix) {
    std::string num = std::to_string(n);
    if (entity == "product") {
        return Json{{"name", "Seed product " + num},
                    {"name_ur", "نمونہ " + num},
                    {"is_active", true},
                    {"tax_rate_id", nullptr},
                    {"category_id", nullptr}};
    }
    if (entity == "product_variant") {
        return Json{{"product_id", prefix + "product-" + num},
                    {"name", "Variant " + num},
                    {"sku", "SEED-" + num},
                    {"barcode", std::to_string(2000000000000 + n)},
                    {"sale_price", 10 + n % 990},
                    {"is_active", true}};
    }
    if (entity == "customer") {
        return Json{{"name", "Seed customer " + num},
                    {"phone", "0300" + std::to_string(1000000 + n % 9000000)},
                    {"address", nullptr}};
    }
    if (entity == "stock_level") {
        return Json{{"variant_id", prefix + "product_variant-" + num},
                    {"branch_id", "seed-branch"},
                    {"quantity", n % 100}};
    }
    // Entities without a shape of their own get just a name and their number.
    return Json{{"name", "Seed " + entity + " " + num}, {"n", n}};
}

}  // namespace

// Gives each change the next version of the business, adds it to the feed and updates the record's
// current state. Takes no lock and opens no transaction: push() and writeChanges() do both first.
// The versions come back in the order of the changes.
std::vector<int64_t> SiteStore::appendChanges(int64_t bid,
                                              const std::vector<ChangeInput>& changes) {
    // Each business counts its own changes, so its cursor tells nothing of another's. The
    // numbers of a batch are taken at once.
    auto take = m_db.prepare(
        "UPDATE business SET last_version = last_version + ? WHERE bid = ? "
        "RETURNING last_version");
    take.bind(1, static_cast<int64_t>(changes.size())).bind(2, bid);
    if (!take.step()) throw DbError("there is no business " + std::to_string(bid));
    // The update returns the last number of the batch, so the count is taken off again: if it
    // returns 43 for 3 changes, version starts at 40 and the rows get 41, 42 and 43.
    int64_t version = take.integer(0) - static_cast<int64_t>(changes.size());
    take.run();
    std::vector<int64_t> versions;
    versions.reserve(changes.size());
    for (const auto& c : changes) {
        // A deletion, or data that is not an object, is stored as {}. The column thus gets the
        // text of a JSON object each time, which pull() needs because it pastes the text unparsed.
        const std::string text =
            c.deleted ? "{}" : dumpJson(c.data.is_object() ? c.data : Json::object());
        ++version;
        m_db.prepare(
                "INSERT INTO feed(bid, version, entity, record_id, deleted, data) "
                "VALUES(?, ?, ?, ?, ?, ?)")
            .bind(1, bid)
            .bind(2, version)
            .bind(3, c.entity)
            .bind(4, c.id)
            .bind(5, c.deleted ? 1 : 0)
            .bind(6, text)
            .run();
        // The feed gains a row for each change, while this table holds the state after the latest
        // one, for pushOne() and records() to read. If a batch names a record twice, the later
        // change wins.
        m_db.prepare(
                "INSERT OR REPLACE INTO record(bid, entity, record_id, version, deleted, data) "
                "VALUES(?, ?, ?, ?, ?, ?)")
            .bind(1, bid)
            .bind(2, c.entity)
            .bind(3, c.id)
            .bind(4, version)
            .bind(5, c.deleted ? 1 : 0)
            .bind(6, text)
            .run();
        versions.push_back(version);
    }
    return versions;
}

// A body of the wrong shape fails the whole push. After that each mutation has its own result, in
// the order sent, and a rejected one does not stop the others.
Answer SiteStore::push(const DeviceAuth& device, const Json& body) {
    auto list = body.is_object() ? body.find("mutations") : body.end();
    if (!body.is_object() || list == body.end() || !list->is_array()) {
        const char* m = "The body must hold a list of mutations.";
        return errorAnswer(422, m, {{"mutations", {m}}});
    }
    if (list->size() > kMaxMutationsPerPush) {
        std::string m =
            "At most " + std::to_string(kMaxMutationsPerPush) + " mutations can be sent at once.";
        return errorAnswer(422, m, {{"mutations", {m}}});
    }
    Answer a;
    a.body["results"] = Json::array();
    // Declared before the transaction, so it is released after it: no other holder of this mutex
    // gets in between the first read and the commit.
    std::lock_guard lock(m_db.mutex());
    Transaction tx(m_db);
    // Order matters, since each mutation sees what the earlier ones wrote. If two name the same
    // record with the same base_version, the first can be accepted and the second is then stale.
    for (const auto& m : *list) a.body["results"].push_back(pushOne(device, m));
    tx.commit();
    return a;
}

// Applies one mutation inside the push's transaction and returns its result.
Json SiteStore::pushOne(const DeviceAuth& device, const Json& m) {
    // Starts as a rejection, so the early returns for bad input need only add the error. The id
    // stays null until a usable one is found.
    Json result{{"mutation_id", nullptr}, {"status", "rejected"}};
    if (!m.is_object()) {
        result["error"] = "a mutation must be a JSON object";
        return result;
    }
    auto mid = m.find("mutation_id");
    // Without a usable id the mutation is answered but not stored, as there is nothing to find it
    // by later.
    if (mid == m.end() || !mid->is_string() || mid->get<std::string>().empty() ||
        mid->get<std::string>().size() > 128) {
        result["error"] = "mutation_id must be a non-empty text";
        return result;
    }
    std::string mutationId = mid->get<std::string>();
    result["mutation_id"] = mutationId;

    auto seen =
        m_db.prepare("SELECT status, version FROM mutation WHERE bid = ? AND mutation_id = ?");
    seen.bind(1, device.bid).bind(2, mutationId);
    // Only an accepted mutation counts as done; a rejected one is judged afresh when it comes
    // again, and its row is written anew. The match is on business and id alone, so other content
    // under an accepted id is not applied.
    if (seen.step() && seen.view(0) == "accepted") {
        // Sent again (the answer was lost): applied once, answered the same.
        result["status"] = "accepted";
        result["version"] = seen.integer(1);
        result["duplicate"] = true;
        return result;
    }

    // Stores the outcome with the whole payload. It also runs for malformed mutations, so entity
    // and record_id may be missing or of another type; they are then stored as empty text.
    auto record = [&](const std::string& status, const std::optional<std::string>& error,
                      std::optional<int64_t> version) {
        m_db.prepare(
                "INSERT OR REPLACE INTO mutation(bid, mutation_id, device_id, entity, record_id, "
                "status, error, version, payload, received_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)")
            .bind(1, device.bid)
            .bind(2, mutationId)
            .bind(3, device.deviceId)
            .bind(4, m.value("entity", Json()).is_string() ? m["entity"].get<std::string>() : "")
            .bind(5,
                  m.value("record_id", Json()).is_string() ? m["record_id"].get<std::string>() : "")
            .bind(6, status)
            .bind(7, error)
            .bind(8, version)
            .bind(9, dumpJson(m))
            .bind(10, isoUtcNow())
            .run();
    };

    if (std::string reason = malformedReason(m); !reason.empty()) {
        record("rejected", reason, std::nullopt);
        result["error"] = reason;
        return result;
    }
    const std::string entity = m["entity"];
    const std::string recordId = m["record_id"];
    const bool isDelete = m["op"] == "delete";
    // Left empty when the sender gave no version; the stale check is then skipped and the mutation
    // applies to whatever is there.
    std::optional<int64_t> base;
    if (m.contains("base_version") && !m["base_version"].is_null()) {
        base = m["base_version"].get<int64_t>();
    }

    auto current = m_db.prepare(
        "SELECT version, deleted, data FROM record WHERE bid = ? AND entity = ? AND record_id = ?");
    current.bind(1, device.bid).bind(2, entity).bind(3, recordId);
    bool exists = current.step();
    int64_t currentVersion = exists ? current.integer(0) : 0;
    bool currentDeleted = exists && current.integer(1) != 0;
    Json data = Json::object();
    // An upsert builds on the stored fields. A deleted record starts empty instead, so an upsert
    // brings it back with only the fields sent. The parse is told not to throw; text that yields
    // no object also counts as empty.
    if (exists && !currentDeleted) {
        data = Json::parse(current.view(2), nullptr, false);
        if (!data.is_object()) data = Json::object();
    }

    // The sender's version must be the current one. For a record at version 12, base 12 passes and
    // 11 is stale; for one the server has never had, only 0 passes. A deleted record still has its
    // row, so it is compared by the version of its deletion.
    if (base) {
        std::string reason;
        if (exists && *base != currentVersion) {
            reason = "stale base_version " + std::to_string(*base) + ": the record is at version " +
                     std::to_string(currentVersion) + " on the server";
        } else if (!exists && *base != 0) {
            reason =
                "stale base_version " + std::to_string(*base) + ": the record is not on the server";
        }
        if (!reason.empty()) {
            record("rejected", reason, std::nullopt);
            result["error"] = reason;
            return result;
        }
    }

    // A delete needs no existing record: one for an unknown id, sent without a base version, is
    // accepted and gets its own version in the feed.
    if (isDelete) {
        data = Json::object();
    } else {
        // Merges the top level only: a named field is replaced whole, a null is stored as null,
        // and fields not named stay. Changing phone to null in a record with name and phone keeps
        // both keys. Child lists come second, so they win over a change of the same name.
        for (auto& [k, v] : m["changes"].items()) data[k] = v;
        if (auto children = m.find("children"); children != m.end()) {
            for (auto& [k, v] : children->items()) data[k] = v;
        }
    }
    const int64_t version =
        appendChanges(device.bid, {{entity, recordId, std::move(data), isDelete}}).front();
    // Follows the append because it needs the new version. Both are in the push's transaction, so
    // the change and the row that marks a resend as a duplicate are committed together.
    record("accepted", std::nullopt, version);
    result["status"] = "accepted";
    result["version"] = version;
    return result;
}

// Builds the answer as text, so stored data need not be parsed and written out again. The cursor
// returned is the version of the last change sent, or the caller's own when there is nothing
// newer.
std::string SiteStore::pull(const DeviceAuth& device, int64_t cursor, int64_t limit) {
    std::string out = "{\"changes\":[";
    int64_t last = cursor;
    int64_t count = 0;
    bool more = false;
    {
        std::lock_guard lock(m_db.mutex());
        auto s = m_db.prepare(
            "SELECT version, entity, record_id, deleted, data FROM feed "
            "WHERE bid = ? AND version > ? ORDER BY version LIMIT ?");
        // Asks for one row more than the page holds, just to learn whether more follow. With limit
        // 2 and versions 5, 6 and 7 waiting, 5 and 6 go out, 7 only sets has_more, and the cursor
        // is 6, so the next pull starts at 7.
        s.bind(1, device.bid).bind(2, cursor).bind(3, limit + 1);
        while (s.step()) {
            if (count == limit) {
                more = true;
                break;
            }
            if (count++) out += ',';
            last = s.integer(0);
            bool deleted = s.integer(3) != 0;
            out += "{\"entity\":";
            appendJsonString(out, s.view(1));
            out += ",\"id\":";
            appendJsonString(out, s.view(2));
            out += ",\"version\":";
            out += std::to_string(last);
            out += deleted ? ",\"deleted\":true,\"data\":" : ",\"deleted\":false,\"data\":";
            out += s.view(4);
            out += '}';
        }
    }
    out += "],\"cursor\":";
    out += std::to_string(last);
    out += more ? ",\"has_more\":true}" : ",\"has_more\":false}";
    return out;
}

// Site-side writes skip the version check and the merge of pushOne(): the data given replaces the
// record's whole state. All changes are checked before the first write, so one bad entry refuses
// the entire list.
std::vector<int64_t> SiteStore::writeChanges(int64_t bid, const std::vector<ChangeInput>& changes) {
    for (const auto& c : changes) {
        if (!isEntityName(c.entity) || c.id.empty()) {
            throw std::invalid_argument("a change needs an entity name and an id");
        }
    }
    std::lock_guard lock(m_db.mutex());
    Transaction tx(m_db);
    std::vector<int64_t> versions = appendChanges(bid, changes);
    tx.commit();
    return versions;
}

// The count is of changes, deletions included. Each batch is committed on its own, so a failure
// part way leaves the earlier batches in the feed.
SeedResult SiteStore::seed(int64_t bid, int64_t count, const std::string& entity,
                           int64_t deleteEvery) {
    static const std::vector<std::string> kMixed = {
        "product",  "product_variant", "customer",    "payment_method", "branch",
        "tax_rate", "category",        "stock_level", "sale",           "milk_route"};
    if (entity != "mixed" && !isEntityName(entity)) {
        throw std::invalid_argument("entity must be a lower-case entity name or \"mixed\"");
    }
    SeedResult result;
    // A random part in the prefix keeps the ids of separate runs apart, so a new run adds records
    // rather than overwriting old ones, unless the same six characters come up.
    result.idPrefix = "seed-" + randomText("abcdefghijkmnpqrstuvwxyz23456789", 6) + "-";
    std::vector<ChangeInput> batch;
    batch.reserve(static_cast<size_t>(std::min<int64_t>(count, 10000)));
    std::vector<std::pair<std::string, std::string>> live;  // entity, id; oldest first
    size_t nextToDelete = 0;
    int64_t made = 0;
    auto flush = [&] {
        if (batch.empty()) return;
        auto versions = writeChanges(bid, batch);
        // Set by the first batch only. The lock is free between batches, so other writers may take
        // versions there, and the range from first to last can be wider than the count.
        if (!result.firstVersion) result.firstVersion = versions.front();
        result.lastVersion = versions.back();
        result.count += static_cast<int64_t>(versions.size());
        batch.clear();
    };
    for (int64_t i = 0; i < count; ++i) {
        // With deleteEvery 3, the third change deletes record 0 and the sixth deletes record 1.
        // When no live record is left the turn makes one instead, so deleteEvery 1 alternates
        // between making and deleting.
        if (deleteEvery > 0 && (i + 1) % deleteEvery == 0 && nextToDelete < live.size()) {
            auto& [e, id] = live[nextToDelete++];
            batch.push_back({e, id, Json::object(), true});
        } else {
            // Counts only records made, not deletions, so the numbers have no gaps. In a mixed run
            // the kinds repeat every ten: 0 and 10 are both products.
            const std::string& e =
                entity == "mixed" ? kMixed[static_cast<size_t>(made) % kMixed.size()] : entity;
            std::string id = result.idPrefix + e + "-" + std::to_string(made);
            // The id is copied here and moved into live below; the other way round, the batch
            // would get a moved-from string.
            batch.push_back({e, id, seedData(e, made, result.idPrefix), false});
            live.emplace_back(e, std::move(id));
            ++made;
        }
        if (batch.size() >= 10000) flush();
    }
    // Writes the remainder: 25000 changes go out as 10000, 10000 and 5000.
    flush();
    return result;
}

Json SiteStore::records(int64_t bid, const std::string& entity, bool withDeleted) {
    Json out = Json::array();
    std::lock_guard lock(m_db.mutex());
    // An empty entity matches all of them. The numbered parameters let one bound value serve both
    // the empty test and the comparison.
    auto s = m_db.prepare(
        "SELECT entity, record_id, version, deleted, data FROM record WHERE bid = ?1 "
        "AND (?2 = '' OR entity = ?2) AND (?3 = 1 OR deleted = 0) ORDER BY entity, record_id");
    s.bind(1, bid).bind(2, entity).bind(3, withDeleted ? 1 : 0);
    while (s.step()) {
        Json data = Json::parse(s.view(4), nullptr, false);
        out.push_back(Json{{"entity", s.text(0)},
                           {"id", s.text(1)},
                           {"version", s.integer(2)},
                           {"deleted", s.integer(3) != 0},
                           {"data", data.is_discarded() ? Json::object() : data}});
    }
    return out;
}

Json SiteStore::mutations(int64_t bid, const std::string& entity, const std::string& status) {
    Json out = Json::array();
    std::lock_guard lock(m_db.mutex());
    // Rejected mutations are listed too, with their error and a null version. An empty entity or
    // status leaves that filter out.
    auto s = m_db.prepare(
        "SELECT mutation_id, device_id, entity, record_id, status, error, version, payload, "
        "received_at FROM mutation WHERE bid = ?1 AND (?2 = '' OR entity = ?2) "
        "AND (?3 = '' OR status = ?3) ORDER BY rowid");
    s.bind(1, bid).bind(2, entity).bind(3, status);
    while (s.step()) {
        Json payload = Json::parse(s.view(7), nullptr, false);
        out.push_back(Json{{"mutation_id", s.text(0)},
                           {"device_id", s.text(1)},
                           {"entity", s.text(2)},
                           {"record_id", s.text(3)},
                           {"status", s.text(4)},
                           {"error", s.isNull(5) ? Json() : Json(s.text(5))},
                           {"version", s.isNull(6) ? Json() : Json(s.integer(6))},
                           {"payload", payload.is_discarded() ? Json() : payload},
                           {"received_at", s.text(8)}});
    }
    return out;
}

Json SiteStore::feedStats(int64_t bid) {
    std::lock_guard lock(m_db.mutex());
    Json out = Json::object();
    // An aggregate without GROUP BY gives one row even for an empty feed, so the step needs no
    // check, and coalesce turns the missing maximum into 0.
    auto f = m_db.prepare("SELECT count(*), coalesce(max(version), 0) FROM feed WHERE bid = ?");
    f.bind(1, bid);
    f.step();
    out["changes"] = f.integer(0);
    out["last_version"] = f.integer(1);
    Json entities = Json::object();
    // Counts live records, not changes: one record made, edited and deleted adds 3 to changes and
    // nothing here. An entity with no live record is left out rather than shown as 0.
    auto r = m_db.prepare(
        "SELECT entity, count(*) FROM record WHERE bid = ? AND deleted = 0 GROUP BY entity "
        "ORDER BY entity");
    r.bind(1, bid);
    while (r.step()) entities[r.text(0)] = r.integer(1);
    out["records"] = entities;
    return out;
}

}  // namespace quendrix::site
