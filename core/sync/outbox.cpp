/*
 * Builds the upsert that describes a local change and queues it in the outbox, by two routes. One
 * goes through Json: makeMutation builds the envelope and outboxEntry wraps it for the store. The
 * other, insertWithMutation, has the record's text written once and cuts the envelope's pieces
 * from it by member offsets. Both must give the same entry, so a change to the envelope's fields
 * or their order belongs in both. No function here opens a transaction; the caller's must cover
 * the writes.
 */
#include "core/sync/outbox.h"

#include <algorithm>
#include <vector>

#include "core/platform/clock.h"
#include "core/platform/json_text.h"
#include "core/store/record_id.h"

namespace quendrix {

// Copies the draft and hands the copy to the moving overload, so the envelope is built in one
// place.
Json makeMutation(const MutationSpec& draft) { return makeMutation(MutationSpec(draft)); }

Json makeMutation(MutationSpec&& draft) {
    Json envelope = Json::object();
    // Eight is the full envelope, with children; without them it has seven members.
    envelope.get_ref<Json::object_t&>().reserve(8);
    envelope["mutation_id"] = newRecordId();
    envelope["entity"] = std::move(draft.entity);
    envelope["op"] = "upsert";
    envelope["record_id"] = std::move(draft.recordId);
    // A draft without a base version still gets the field, as null, whereas absent children leave
    // theirs out.
    envelope["base_version"] = draft.baseVersion ? Json(*draft.baseVersion) : Json(nullptr);
    envelope["changes"] = std::move(draft.changes);
    if (draft.children) envelope["children"] = std::move(*draft.children);
    envelope["device_time"] = draft.deviceTime.empty() ? nowIso() : std::move(draft.deviceTime);
    return envelope;
}

void appendMutation(LocalStore& store, const Json& envelope) {
    appendMutation(store, Json(envelope));
}

namespace {

// The pending entry {mutation_id, created_at, status, payload} of `envelope`.
Json outboxEntry(Json&& envelope) {
    // Checked before anything is moved, so a refused envelope is left whole.
    const auto id = envelope.find("mutation_id");
    if (id == envelope.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
        throw StoreError("outbox: the mutation has no mutation_id");
    }
    Json entry = Json::object();
    entry.get_ref<Json::object_t&>().reserve(4);
    // The id and the time are copied out first: the move into payload below empties the envelope
    // that `id` points into.
    entry["mutation_id"] = *id;
    entry["created_at"] = envelope.value("device_time", Json(nowIso()));
    entry["status"] = "pending";
    entry["payload"] = std::move(envelope);
    return entry;
}

}  // namespace

void appendMutation(LocalStore& store, Json&& envelope) {
    store.insert("outbox", outboxEntry(std::move(envelope)));
}

std::string appendNewMutation(LocalStore& store, MutationSpec&& draft) {
    Json entry = outboxEntry(makeMutation(std::move(draft)));
    // Written while the payload is still in the entry. The payload is then erased, so the store
    // gets the full text beside an object with only the three short fields.
    const std::string text = storedJsonText(entry);
    // The id was made just now: no entry can hold it, so the outbox is not searched for it.
    entry.erase("payload");
    store.insertWritten("outbox", entry, text);
    return entry["mutation_id"].get<std::string>();
}

namespace {

using Member = JsonObjectWriter::Member;

bool named(std::initializer_list<std::string_view> names, std::string_view key) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

// `valueText` must be JSON already, quotes included; only the key is escaped here.
void appendMember(std::string& out, std::string_view key, std::string_view valueText) {
    appendJsonString(key, out);
    out.push_back(':');
    out += valueText;
}

// Appends the members of `text` that `take` chooses, joined by commas.
template <typename Take>
void appendMembers(std::string& out, const std::string& text, std::span<const Member> members,
                   Take take) {
    // The commas of `text` lie outside the members' ranges, so they are set anew between the
    // members taken. Skipping the first member thus leaves no stray comma.
    bool first = true;
    for (const Member& m : members) {
        if (!take(m.name)) continue;
        if (!first) out.push_back(',');
        first = false;
        out.append(text, m.begin, m.end - m.begin);
    }
}

// Puts the record of that text and its upsert, the envelope's changes and children cut from
// the members of the record's text.
std::string insertWritten(LocalStore& store, std::string_view table, std::string_view entity,
                          const Json& record, const std::string& text,
                          std::span<const Member> members,
                          std::initializer_list<std::string_view> children,
                          std::initializer_list<std::string_view> local,
                          const std::string& deviceTime) {
    // The id's value as it stands in the text, quotes and escapes included, so it can go into
    // record_id unchanged.
    std::string_view idText;
    for (const Member& m : members) {
        if (m.name == "id")
            idText = std::string_view(text).substr(m.valueBegin, m.end - m.valueBegin);
    }

    // The envelope in makeMutation's field order, inside the entry as appendMutation puts it.
    const std::string mutationId = newRecordId();
    std::string idJson;
    appendJsonString(mutationId, idJson);
    // The time is used as given for created_at and device_time. An empty one is not replaced by
    // the current time as in makeMutation, so callers pass it filled.
    std::string timeJson;
    appendJsonString(deviceTime, timeJson);
    // Kept between records, as the record's own text is (a few kilobytes each).
    thread_local std::string entry;
    // The buffer still holds the last entry this thread wrote.
    entry.clear();
    entry.push_back('{');
    // The id stands twice, in the entry and again in its payload, as outboxEntry copies it from
    // the envelope.
    appendMember(entry, "mutation_id", idJson);
    entry.push_back(',');
    appendMember(entry, "created_at", timeJson);
    entry += R"(,"status":"pending","payload":{)";
    appendMember(entry, "mutation_id", idJson);
    entry.push_back(',');
    std::string entityJson;
    appendJsonString(entity, entityJson);
    appendMember(entry, "entity", entityJson);
    entry += R"(,"op":"upsert",)";
    appendMember(entry, "record_id", idText);
    entry += R"(,"base_version":null,"changes":{)";
    // For a record with id, customer, items and note, children {items} and local {note}, only
    // customer is a change; items goes under children below, and note is left out of the entry.
    appendMembers(entry, text, members, [&](std::string_view name) {
        return name != "id" && !named(children, name) && !named(local, name);
    });
    entry.push_back('}');
    // Decided by the caller's list, not by the record: a listed child that the record lacks still
    // gives an empty "children" object.
    if (children.size() > 0) {
        entry += R"(,"children":{)";
        appendMembers(entry, text, members,
                      [&](std::string_view name) { return named(children, name); });
        entry.push_back('}');
    }
    entry.push_back(',');
    appendMember(entry, "device_time", timeJson);
    // Closes the payload, then the entry.
    entry += "}}";

    store.insertWritten(table, record, text);
    // The same three fields as in the entry's text; the payload is passed in the text alone.
    Json columns = Json::object();
    columns["mutation_id"] = mutationId;
    columns["created_at"] = deviceTime;
    columns["status"] = "pending";
    store.insertWritten("outbox", columns, entry);
    return mutationId;
}

// The id must be there before any text is cut: without it insertWritten would find no value for
// record_id and write broken JSON.
void requireTextId(const Json& record) {
    const auto id = record.find("id");
    if (!record.is_object() || id == record.end() || !id->is_string()) {
        throw StoreError("outbox: the record has no id");
    }
}

}  // namespace

std::string insertWithMutation(LocalStore& store, std::string_view table, std::string_view entity,
                               const Json& record, std::initializer_list<std::string_view> children,
                               std::initializer_list<std::string_view> local,
                               const std::string& deviceTime) {
    requireTextId(record);
    // The record's members written once; the changes and children are pieces of that text.
    std::string text = "{";
    text.reserve(2048);
    std::vector<Member> members;
    members.reserve(record.size());
    // The store is not touched until the loop is done, so a value that cannot be written leaves
    // neither record nor entry.
    try {
        for (auto it = record.begin(); it != record.end(); ++it) {
            // More than the opening brace means that a member stands before this one.
            if (text.size() > 1) text.push_back(',');
            const std::size_t begin = text.size();
            appendJsonString(it.key(), text);
            text.push_back(':');
            const std::size_t valueBegin = text.size();
            appendJsonText(it.value(), text, kStoredJsonForm);
            // Offsets count from the opening brace. In {"id":"a","qty":2} the id has begin 1,
            // valueBegin 6 and end 9, and qty has 10, 16 and 17; bytes 10 to 16 are then copied as
            // "qty":2.
            members.push_back({it.key(), begin, valueBegin, text.size()});
        }
    } catch (const JsonTextError& e) {
        // As the store refuses such a record on its own.
        throw StoreError(e.what());
    }
    text.push_back('}');
    return insertWritten(store, table, entity, record, text, members, children, local, deviceTime);
}

std::string insertWithMutation(LocalStore& store, std::string_view table, std::string_view entity,
                               JsonObjectWriter& record, const std::string& text,
                               std::initializer_list<std::string_view> children,
                               std::initializer_list<std::string_view> local,
                               const std::string& deviceTime) {
    // The writer's member offsets are applied to `text`, so it must be the very text this writer
    // made, with nothing put before or between its members since.
    requireTextId(record.object());
    return insertWritten(store, table, entity, record.object(), text, record.members(), children,
                         local, deviceTime);
}

}  // namespace quendrix
