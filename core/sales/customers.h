// Creating a customer on the device, with its outbox mutation. Call from the thread that
// owns the store.
#pragma once

#include <optional>
#include <string>

#include "core/store/local_store.h"

namespace quendrix {

struct NewCustomer {
    std::string id;
    std::string name;
    std::optional<std::string> phone;  // none when not given or empty
};

// Stores the customer (`version` 0) and its "customer" mutation in one transaction over
// `customer` and `outbox`. The caller makes sure the name is not empty. Throws StoreError;
// a failure leaves neither the customer nor its mutation.
NewCustomer createCustomer(LocalStore& store, const std::string& name,
                           const std::optional<std::string>& phone = std::nullopt);

}  // namespace quendrix
