// The device's own print data for its last bills: how often each receipt was printed here
// (every print after the first says "Copy") and, for bills saved here, the cash received
// and the change, which the sale record does not hold. In "receipt-prints.json" beside
// the store, never in the synced tables or the outbox. Call from the UI thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/json.h"
#include "core/sales/receipt.h"
#include "core/sales/till_bill.h"
#include "core/store/local_store.h"

namespace quendrix {

// Bills whose print data is kept; the oldest go first.
inline constexpr std::size_t kPrintDataBills = 200;

struct BillPrintData {
    std::string saleId;
    int prints = 0;
    std::optional<Tender> tender;
};

struct ReceiptPrints {
    std::vector<BillPrintData> bills;  // oldest first, at most kPrintDataBills

    // The bill's data, or nullptr.
    const BillPrintData* find(const std::string& saleId) const;
    // Notes the tender of a bill just saved.
    void noteTender(const std::string& saleId, const Tender& tender);
    // Counts one print of the bill.
    void countPrint(const std::string& saleId);

  private:
    BillPrintData& entry(const std::string& saleId);
};

// The file's form; fromJson throws std::invalid_argument for anything that is not it.
Json receiptPrintsJson(const ReceiptPrints& prints);
ReceiptPrints receiptPrintsFromJson(const Json& json);

// None when the file is missing; a damaged one is moved aside and logged.
ReceiptPrints readReceiptPrints(const LocalStore& store);
// Whole or not at all; throws std::runtime_error when it cannot be written.
void writeReceiptPrints(const LocalStore& store, const ReceiptPrints& prints);

// What the cashier counted in, while the received field holds a number: that number and
// the change it gives. None for an empty field (the bill was paid as it stands).
std::optional<Tender> tenderOf(const TillBill& bill);

}  // namespace quendrix
