#include "core/sync/outbox.h"

#include "core/platform/clock.h"
#include "core/store/record_id.h"

namespace quendrix {

Json makeMutation(const MutationSpec& draft) {
    Json envelope = Json::object();
    envelope["mutation_id"] = newRecordId();
    envelope["entity"] = draft.entity;
    envelope["op"] = "upsert";
    envelope["record_id"] = draft.recordId;
    envelope["base_version"] = draft.baseVersion ? Json(*draft.baseVersion) : Json(nullptr);
    envelope["changes"] = draft.changes;
    if (draft.children) envelope["children"] = *draft.children;
    envelope["device_time"] = draft.deviceTime.empty() ? nowIso() : draft.deviceTime;
    return envelope;
}

void appendMutation(LocalStore& store, const Json& envelope) {
    const auto id = envelope.find("mutation_id");
    if (id == envelope.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
        throw StoreError("outbox: the mutation has no mutation_id");
    }
    Json entry = Json::object();
    entry["mutation_id"] = *id;
    entry["created_at"] = envelope.value("device_time", Json(nowIso()));
    entry["status"] = "pending";
    entry["payload"] = envelope;
    store.put("outbox", entry);
}

}  // namespace quendrix
