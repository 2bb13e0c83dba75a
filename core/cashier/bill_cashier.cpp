/*
 * Ties a cashier to a sale through a file of JSON lines: recordSaleBy appends a line as it saves,
 * and billCashierOf reads the file through to find a sale's line again.
 */
#include "core/cashier/bill_cashier.h"

#include <sstream>

#include "core/platform/clock.h"
#include "core/platform/device_file.h"
#include "core/store/device_file.h"

namespace quendrix {

namespace fs = std::filesystem;

fs::path billCashiersPath(const LocalStore& store) {
    return deviceFilePath(store, "bill-cashiers.jsonl");
}

Json recordSaleBy(LocalStore& store, const SaleRequest& request,
                  const std::optional<CashierMark>& cashier) {
    // Without a cashier no line is written, so billCashierOf later gives nullopt for this sale.
    if (!cashier) return recordSale(store, request);
    Json sale;
    store.transaction({"meta", "sale", "outbox"}, [&] {
        sale = recordSale(store, request);
        const Json line = {{"sale_id", sale.at("id")},
                           {"number", sale.value("number", Json(""))},
                           {"cashier_id", cashier->id},
                           {"cashier_name", cashier->name},
                           {"saved_at", nowIso()}};
        // dump() without an indent escapes line breaks inside names, so an entry stays on one
        // line, as the reader's getline needs.
        appendDeviceLine(billCashiersPath(store), line.dump());
    });
    return sale;
}

std::optional<BillCashier> billCashierOf(const LocalStore& store, std::string_view saleId) {
    const std::optional<std::string> text = readDeviceFile(billCashiersPath(store));
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    std::optional<BillCashier> found;
    while (std::getline(lines, line)) {
        // With exceptions off, a broken line parses to a discarded value, which is no object and
        // is skipped.
        const Json entry = Json::parse(line, nullptr, false);
        if (!entry.is_object() || entry.value("sale_id", "") != saleId) continue;
        // The scan goes on after a match, so the last line for a sale wins.
        found = BillCashier{entry.value("sale_id", ""),
                            entry.value("number", ""),
                            {entry.value("cashier_id", ""), entry.value("cashier_name", "")},
                            entry.value("saved_at", "")};
    }
    return found;
}

}  // namespace quendrix
