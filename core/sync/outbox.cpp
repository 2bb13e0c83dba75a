#include "core/sync/outbox.h"

#include "core/platform/clock.h"
#include "core/store/record_id.h"

namespace quendrix {

Json makeMutation(const MutationSpec& spec) {
    Json envelope = Json::object();
    envelope["mutation_id"] = newRecordId();
    envelope["entity"] = spec.entity;
    envelope["op"] = "upsert";
    envelope["record_id"] = spec.recordId;
    envelope["base_version"] = spec.baseVersion ? Json(*spec.baseVersion) : Json(nullptr);
    envelope["changes"] = spec.changes;
    if (spec.children) envelope["children"] = *spec.children;
    envelope["device_time"] = spec.deviceTime.empty() ? nowIso() : spec.deviceTime;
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
