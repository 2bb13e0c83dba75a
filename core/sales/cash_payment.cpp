#include "core/sales/cash_payment.h"

#include "core/store/record_fields.h"

namespace quendrix {

bool paidInCash(LocalStore& store, const Json& sale) {
    if (!sale.is_object() || !sale.contains("payments") || !sale["payments"].is_array())
        return false;
    for (const Json& payment : sale["payments"]) {
        if (!payment.is_object() || !(jsonNumberOr(payment, "amount", 0) > 0)) continue;
        const Json methodId = payment.value("payment_method_id", Json());
        if (!methodId.is_string() && !methodId.is_number()) continue;
        const auto method = store.get("payment_method", methodId);
        if (method && jsonText(*method, "kind") == "cash") return true;
    }
    return false;
}

}  // namespace quendrix
