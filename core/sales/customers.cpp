/*
 * Builds a customer with a fresh id and writes it twice: as the local record and as the outbox
 * mutation that carries the same name and phone. Both are prepared first, so the transaction holds
 * only the two writes.
 */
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
    // An absent phone is written as an explicit null, in the record and the mutation alike.
    const Json phoneJson = customer.phone ? Json(*customer.phone) : Json(nullptr);

    Json record = Json::object();
    record["id"] = customer.id;
    record["name"] = customer.name;
    record["phone"] = phoneJson;
    record["version"] = 0;

    MutationSpec draft;
    draft.entity = "customer";
    draft.recordId = customer.id;
    draft.changes = Json::object();
    draft.changes["name"] = customer.name;
    draft.changes["phone"] = phoneJson;
    draft.deviceTime = now;

    store.transaction({"customer", "outbox"}, [&] {
        store.put("customer", record);
        appendNewMutation(store, std::move(draft));
    });
    return customer;
}

}  // namespace quendrix
