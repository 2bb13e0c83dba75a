// Taking goods back against a stored bill: what each line may still return, and the return
// as a sale of kind "return" with its RET number. Plain functions over a LocalStore; call
// them from the thread that owns it.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/sales/record_sale.h"
#include "core/store/local_store.h"

namespace quendrix {

struct ReturnableLine {
    std::size_t itemIndex = 0;  // position in the bill's `items`
    std::string variantId;
    std::string name;
    double sold = 0;
    double returned = 0;    // by earlier returns of this bill
    double returnable = 0;  // sold − returned, never below 0
};

// The note of a return, naming its bill: "Return of INV-…". Earlier returns of a bill are
// found by it.
std::string returnNote(const std::string& billNumber);

// The stored returns of the bill (by their note).
std::vector<Json> earlierReturns(LocalStore& store, const Json& sale);

// The bill's lines with what earlier returns of it took back (per variant, in line order).
std::vector<ReturnableLine> returnableLines(const Json& sale, const std::vector<Json>& earlier);
std::vector<ReturnableLine> returnableLines(LocalStore& store, const Json& sale);

struct ReturnLine {
    std::size_t itemIndex = 0;
    double quantity = 0;
};

// How the money goes back: paid out with a method, or set against the customer's credit
// (no payment; the return's due total is what the customer is owed back).
struct Refund {
    std::optional<std::string> paymentMethodId;  // none: against credit
};

// The return as recordSale takes it: each chosen line at the price the bill charged
// (its own discount and its share of the bill discount taken off in proportion), the
// bill's customer, the note naming the bill. Lines of quantity 0 are left out.
// Throws BusinessRuleError: kNothingToReturnMessage when no quantity is above 0,
// kReturnTooManyMessage for a quantity above what the line may still return,
// kReturnOfReturnMessage for a bill that is itself a return, kCreditNeedsCustomerMessage
// for a refund against credit on a walk-in bill.
// `earlier` are the bill's earlier returns (a screen reads them once, not at each key).
SaleRequest makeReturnRequest(const Json& sale, const std::vector<Json>& earlier,
                              const std::vector<ReturnLine>& lines, const Refund& refund);
SaleRequest makeReturnRequest(LocalStore& store, const Json& sale,
                              const std::vector<ReturnLine>& lines, const Refund& refund);

// makeReturnRequest, then recordSale; returns the stored return.
Json recordReturn(LocalStore& store, const Json& sale, const std::vector<ReturnLine>& lines,
                  const Refund& refund);

// The customer's credit on the bills of this device and those synced in: the due totals of
// their bills less those of their returns. Payments taken on the website are not in it.
double customerCredit(LocalStore& store, const std::string& customerId);
// customerCredit of every customer with a bill, in one reading of the sales.
std::unordered_map<std::string, double> creditByCustomer(LocalStore& store);

inline constexpr const char* kNothingToReturnMessage = "واپسی کے لیے کوئی تعداد نہیں";
inline constexpr const char* kReturnTooManyMessage = "واپسی کی تعداد بیچی گئی تعداد سے زیادہ ہے";
inline constexpr const char* kReturnOfReturnMessage = "واپسی کے بل کی واپسی نہیں ہو سکتی";

}  // namespace quendrix
