// Recording a milk delivery on the device: the record in `other` and its outbox
// mutation in one transaction. Call on the thread that owns the store connection.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// A quantity that cannot be recorded. The message is what the user sees: the Urdu
// text from the screen's check, or "bad quantity" from recordDelivery itself.
class MilkQuantityError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

inline constexpr const char* kBadQuantity = "bad quantity";
inline constexpr const char* kEnterValidQuantity = "مقدار درست لکھیں";

struct RecordedDelivery {
    std::string id;  // the delivery's name-based id
    Json fields;     // the fields written, as sent in the mutation's `changes`
};

// Stores the delivery of subscription `sub` on `day` with `quantity` (rounded to 3
// decimals, below 0 taken as 0) over any stored copy, and appends its mutation.
// Throws MilkQuantityError("bad quantity") for a non-finite quantity, StoreError when
// the store fails; either way nothing is written.
RecordedDelivery recordDelivery(LocalStore& store, const Json& sub, std::string_view day,
                                double quantity);

// The quantity typed into a row's field, read by readTypedNumber with the comma as a
// decimal point ("1,5" and "1,500" are 1.5 litres; there is no grouping in a quantity of
// milk); an empty or blank text is 0. nullopt when the text is refused (the field is
// marked and its Save is off).
std::optional<double> typedQuantity(std::string_view typed);

// The quantity a row's save records: `given` when a button supplies one, else
// typedQuantity. Throws MilkQuantityError("مقدار درست لکھیں") for a refused text, or a
// given quantity below 0 or not finite.
double saveQuantity(std::optional<double> given, std::string_view typed);

}  // namespace quendrix
