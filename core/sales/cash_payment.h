// Whether a saved sale took cash, which opens the cash drawer. Reads the store; call it
// from the thread that owns the store.
#pragma once

#include "core/store/local_store.h"

namespace quendrix {

// True when one of the sale's payments has an amount above 0 and a payment method whose
// `kind` is "cash". A method that is not stored counts as not cash. Throws StoreError.
bool paidInCash(LocalStore& store, const Json& sale);

// Whether the stored payment method `methodId` (a text or number key) has `kind` "cash".
// A method that is not stored counts as not cash. Throws StoreError.
bool isCashMethod(LocalStore& store, const Json& methodId);

}  // namespace quendrix
