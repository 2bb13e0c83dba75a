// Which cashier saved which bill, kept by this device for itself: one line per bill in
// "bill-cashiers.jsonl" beside the store, written in the sale's own transaction, so a
// stored bill always has its line. The synced sale record and the outbox are unchanged
// and nothing of it is ever pushed. Call from the thread that owns the store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/sales/record_sale.h"
#include "core/store/local_store.h"

namespace quendrix {

// The cashier at the till when a bill was saved, as the lock screen signed them in.
struct CashierMark {
    std::string id;
    std::string name;  // as it was then, so a cashier removed later still reads
};

struct BillCashier {
    std::string saleId;
    std::string number;
    CashierMark cashier;
    std::string savedAt;  // ISO time on the device's clock
};

// "bill-cashiers.jsonl" beside the store file.
std::filesystem::path billCashiersPath(const LocalStore& store);

// recordSale, and with a cashier signed in, the bill's line: appended and made durable
// inside the sale's transaction before it commits. A line that cannot be written fails the
// save (nothing stored, no number used); a line whose sale then failed to commit names a
// sale that never exists and is never read.
Json recordSaleBy(LocalStore& store, const SaleRequest& request,
                  const std::optional<CashierMark>& cashier);

// Who saved the sale `saleId`, or nullopt when no cashier was signed in (or the file is
// gone). A line cut short by a crash is passed over.
std::optional<BillCashier> billCashierOf(const LocalStore& store, std::string_view saleId);

}  // namespace quendrix
