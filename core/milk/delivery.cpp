/*
 * Records a subscription's milk delivery as a local record and a queued mutation built from the
 * same fields. The id is derived from subscription, day and shift, so saving the same delivery
 * again updates its record and appends a further mutation. saveQuantity settles which quantity
 * counts, a button's or the typed one, and recordDelivery rounds and clamps it once more for
 * itself.
 */
#include "core/milk/delivery.h"

#include <cmath>

#include "core/milk/delivery_id.h"
#include "core/milk/milk_records.h"
#include "core/milk/schedule.h"
#include "core/platform/clock.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/sync/outbox.h"
#include "core/text/typed_number.h"

namespace quendrix {

RecordedDelivery recordDelivery(LocalStore& store, const Json& sub, std::string_view day,
                                double quantity) {
    double q = milk_internal::roundQuantity(quantity);
    // Tested before the clamp below, which would otherwise turn negative infinity into 0.
    if (!std::isfinite(q)) throw MilkQuantityError(kBadQuantity);
    if (q < 0) q = 0;

    const std::string id = deliveryId(keyText(field(sub, "id")), day, keyText(field(sub, "shift")));
    const std::string now = nowIso();

    Json fields = Json::object();
    fields["delivery_date"] = std::string(day);
    fields["subscription_id"] = field(sub, "id");
    fields["customer_id"] = field(sub, "customer_id");
    fields["variant_id"] = field(sub, "variant_id");
    fields["shift"] = field(sub, "shift");
    fields["quantity"] = numberJson(q);
    // An unreadable rate goes as null rather than as a made-up price of 0.
    auto rate = jsonNumber(field(sub, "rate"));
    fields["rate"] = rate ? numberJson(*rate) : Json(nullptr);
    // A quantity that ends up as 0, whether given, rounded or clamped, is recorded as a skipped
    // delivery.
    fields["status"] = q > 0 ? "delivered" : "skipped";
    fields["note"] = nullptr;
    fields["branch_id"] = field(sub, "branch_id");

    store.transaction({"other", "outbox"}, [&] {
        const Json key = Json::array({std::string(kMilkDelivery), id});
        std::optional<Json> stored = store.get("other", key);

        // Starts from the stored copy so that members not set here survive. Clearing `deleted_at`
        // below brings a deleted delivery back.
        Json record = stored && stored->is_object() ? *stored : Json::object();
        for (const auto& [name, value] : fields.items()) record[name] = value;
        record["deleted_at"] = nullptr;
        record["id"] = id;
        record["entity"] = std::string(kMilkDelivery);
        const Json storedVersion = stored ? field(*stored, "version") : Json();
        record["version"] = storedVersion.is_null() ? Json(0) : storedVersion;

        MutationSpec draft;
        draft.entity = std::string(kMilkDelivery);
        draft.recordId = id;
        // Only a version the server has sent is a base; 0 is the device's own copy.
        auto version = jsonNumber(storedVersion);
        // A stored version of 7 becomes base 7. With no stored version the record gets 0 and the
        // mutation carries no base.
        if (version && std::isfinite(*version) && *version != 0) {
            draft.baseVersion = static_cast<std::int64_t>(*version);
        }
        draft.changes = fields;
        draft.deviceTime = now;

        // Both writes belong to the one transaction, so a record can't be stored without its
        // mutation.
        store.put("other", record);
        appendNewMutation(store, std::move(draft));
    });
    return {id, fields};
}

std::optional<double> typedQuantity(std::string_view typed) {
    const auto read = readTypedNumber(typed, CommaRule::DecimalPoint);
    if (!read) return std::nullopt;
    return read->value;
}

double saveQuantity(std::optional<double> given, std::string_view typed) {
    // A refused text becomes NaN, so the one test below rejects it with the same error as a bad
    // button value. `r < 0` alone would let NaN through.
    const double r = given ? *given : typedQuantity(typed).value_or(NAN);
    if (!std::isfinite(r) || r < 0) throw MilkQuantityError(kEnterValidQuantity);
    return r;
}

}  // namespace quendrix
