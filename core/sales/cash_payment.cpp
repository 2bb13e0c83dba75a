/*
 * Walks a sale's payments and looks up each payment's method in the store until one proves to be
 * cash. A sale without a payments array took none.
 */
#include "core/sales/cash_payment.h"

#include "core/store/record_fields.h"

namespace quendrix {

bool isCashMethod(LocalStore& store, const Json& methodId) {
    if (!methodId.is_string() && !methodId.is_number()) return false;
    const auto method = store.get("payment_method", methodId);
    return method && jsonText(*method, "kind") == "cash";
}

bool paidInCash(LocalStore& store, const Json& sale) {
    if (!sale.is_object() || !sale.contains("payments") || !sale["payments"].is_array())
        return false;
    for (const Json& payment : sale["payments"]) {
        // Tested before the lookup, so a cash payment of 0 neither counts nor costs a read.
        if (!payment.is_object() || !(jsonNumberOr(payment, "amount", 0) > 0)) continue;
        if (isCashMethod(store, payment.value("payment_method_id", Json()))) return true;
    }
    return false;
}

}  // namespace quendrix
