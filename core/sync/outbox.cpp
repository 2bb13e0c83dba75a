#include "core/sync/outbox.h"

#include "core/platform/clock.h"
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

void appendMutation(LocalStore& store, Json&& envelope) {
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
    store.insert("outbox", entry);  // makeMutation's id is new
}

}  // namespace quendrix
