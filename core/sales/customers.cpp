#include "core/sales/customers.h"

#include "core/platform/clock.h"
#include "core/store/record_id.h"
#include "core/sync/outbox.h"

namespace quendrix {

NewCustomer createCustomer(LocalStore& store, const std::string& name,
                           const std::optional<std::string>& phone) {
    NewCustomer customer{newRecordId(), name, std::nullopt};
    if (phone && !phone->empty()) customer.phone = *phone;
    const std::string now = nowIso();
    const Json phoneJson = customer.phone ? Json(*customer.phone) : Json(nullptr);

    Json record = Json::object();
    record["id"] = customer.id;
    record["name"] = customer.name;
    record["phone"] = phoneJson;
    record["version"] = 0;

    MutationSpec spec;
    spec.entity = "customer";
    spec.recordId = customer.id;
    spec.changes = Json::object();
    spec.changes["name"] = customer.name;
    spec.changes["phone"] = phoneJson;
    spec.deviceTime = now;
    const Json mutation = makeMutation(spec);

    store.transaction({"customer", "outbox"}, [&] {
        store.put("customer", record);
        appendMutation(store, mutation);
    });
    return customer;
}

}  // namespace quendrix
