#include "core/sync/outbox.h"

#include <algorithm>

#include "core/platform/clock.h"
#include "core/platform/json_text.h"
#include "core/store/record_id.h"

namespace quendrix {

Json makeMutation(const MutationSpec& draft) { return makeMutation(MutationSpec(draft)); }

Json makeMutation(MutationSpec&& draft) {
    Json envelope = Json::object();
    envelope.get_ref<Json::object_t&>().reserve(8);
    envelope["mutation_id"] = newRecordId();
    envelope["entity"] = std::move(draft.entity);
    envelope["op"] = "upsert";
    envelope["record_id"] = std::move(draft.recordId);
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
    const auto id = envelope.find("mutation_id");
    if (id == envelope.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
        throw StoreError("outbox: the mutation has no mutation_id");
    }
    Json entry = Json::object();
    entry.get_ref<Json::object_t&>().reserve(4);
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

std::string entryText(const Json& entry) {
    std::string text;
    try {
        appendJsonText(entry, text, kStoredJsonForm);
    } catch (const JsonTextError& e) {
        throw StoreError(e.what());
    }
    return text;
}

std::string appendNewMutation(LocalStore& store, MutationSpec&& draft) {
    Json entry = outboxEntry(makeMutation(std::move(draft)));
    const std::string text = entryText(entry);
    // The id was made just now: no entry can hold it, so the outbox is not searched for it.
    entry.erase("payload");
    store.insertWritten("outbox", entry, text);
    return entry["mutation_id"].get<std::string>();
}

namespace {

bool named(std::initializer_list<std::string_view> names, const std::string& key) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

void appendMember(std::string& out, std::string_view key, std::string_view valueText) {
    appendJsonString(key, out);
    out.push_back(':');
    out += valueText;
}

}  // namespace

std::string insertWithMutation(LocalStore& store, std::string_view table, std::string_view entity,
                               const Json& record, std::initializer_list<std::string_view> children,
                               std::initializer_list<std::string_view> local,
                               const std::string& deviceTime) {
    const auto id = record.find("id");
    if (!record.is_object() || id == record.end() || !id->is_string()) {
        throw StoreError("outbox: the record has no id");
    }
    // The record's members written once; the changes and children are pieces of that text.
    std::string text = "{";
    std::string changes;
    std::string childText;
    std::string idText;
    text.reserve(2048);
    changes.reserve(1024);
    childText.reserve(1024);
    try {
        for (auto it = record.begin(); it != record.end(); ++it) {
            if (text.size() > 1) text.push_back(',');
            const std::size_t start = text.size();
            appendJsonString(it.key(), text);
            text.push_back(':');
            const std::size_t valueStart = text.size();
            appendJsonText(it.value(), text, kStoredJsonForm);
            const std::string_view member(text.data() + start, text.size() - start);
            if (it.key() == "id") {
                idText.assign(text, valueStart, text.size() - valueStart);
            } else if (named(children, it.key())) {
                if (!childText.empty()) childText.push_back(',');
                childText += member;
            } else if (!named(local, it.key())) {
                if (!changes.empty()) changes.push_back(',');
                changes += member;
            }
        }
    } catch (const JsonTextError& e) {
        // As the store refuses such a record on its own.
        throw StoreError(e.what());
    }
    text.push_back('}');

    // The envelope in makeMutation's field order, inside the entry as appendMutation puts it.
    const std::string mutationId = newRecordId();
    std::string idJson;
    appendJsonString(mutationId, idJson);
    std::string timeJson;
    appendJsonString(deviceTime, timeJson);
    std::string entry;
    entry.reserve(text.size() + 320);
    entry.push_back('{');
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
    entry += changes;
    entry.push_back('}');
    if (children.size() > 0) {
        entry += R"(,"children":{)";
        entry += childText;
        entry.push_back('}');
    }
    entry.push_back(',');
    appendMember(entry, "device_time", timeJson);
    entry += "}}";

    store.insertWritten(table, record, text);
    Json columns = Json::object();
    columns["mutation_id"] = mutationId;
    columns["created_at"] = deviceTime;
    columns["status"] = "pending";
    store.insertWritten("outbox", columns, entry);
    return mutationId;
}

}  // namespace quendrix
