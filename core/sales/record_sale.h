// Recording a finished bill as a stored sale with its items, payments, document numbers and
// outbox mutation. Call from the thread that owns the store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

// One bill line as the till hands it over; a discount or tax rate of 0 means none.
struct SaleLine {
    std::string variantId;
    std::string name;
    double quantity = 0;
    double unitPrice = 0;  // tax included
    double discount = 0;   // an amount off the whole line
    double taxRate = 0;    // percent
};

struct SalePayment {
    std::string paymentMethodId;
    double amount = 0;
};

struct SaleRequest {
    std::vector<SaleLine> lines;
    std::vector<SalePayment> payments;
    std::optional<std::string> customerId;  // none: walk-in customer
    double billDiscount = 0;
    std::optional<std::string> note;
    std::string kind = "pos";  // or "return"
};

// Validates the bill, then in one transaction over `meta`, `sale` and `outbox` draws its
// numbers, stores the sale and appends its "sale" mutation; returns the stored record.
// A payment gets a record (and a number) only when its amount rounded to money is above
// 0, and the paid total is the sum of the recorded amounts.
// Throws BusinessRuleError (Urdu message) for an empty bill, a payment above the total or
// credit without a customer, std::invalid_argument for amounts no till can produce
// (not finite, or a negative payment), StoreError from the store. A failure writes nothing
// and moves no counter.
Json recordSale(LocalStore& store, const SaleRequest& request);

Json recordSale(LocalStore& store, const std::vector<SaleLine>& lines,
                const std::vector<SalePayment>& payments = {},
                const std::optional<std::string>& customerId = std::nullopt,
                double billDiscount = 0, const std::optional<std::string>& note = std::nullopt,
                const std::string& kind = "pos");

// The texts of the three refusals.
inline constexpr const char* kEmptyBillMessage = "بل میں کوئی چیز نہیں";
inline constexpr const char* kOverpaidMessage = "ادا کی گئی رقم بل سے زیادہ ہے";
inline constexpr const char* kCreditNeedsCustomerMessage = "ادھار کے لیے گاہک چنیں";

}  // namespace quendrix
