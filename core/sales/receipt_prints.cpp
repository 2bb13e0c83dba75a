/*
 * Keeps a small list of print counts and cash tenders by sale id, and stores it as a JSON file on
 * the device. A caller reads the whole list, changes it with noteTender or countPrint, and writes
 * it back, as changes stay in memory until then. Both changes go through one find-or-add step,
 * which also holds the list to its limit. tenderOf supplies the cash figures from the till's bill.
 */
#include "core/sales/receipt_prints.h"

#include <algorithm>
#include <stdexcept>

#include "core/platform/trim_text.h"
#include "core/sales/money.h"
#include "core/store/device_file.h"

namespace quendrix {

namespace {
constexpr std::string_view kReceiptPrintsFile = "receipt-prints.json";
}  // namespace
namespace {

// A missing or non-numeric amount throws instead of becoming 0, which would otherwise pass for a
// real cash figure.
double amountOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        throw std::invalid_argument(std::string("print data: ") + name);
    return it->get<double>();
}

}  // namespace

// The pointer leads into the vector, so a later noteTender or countPrint that adds a bill can
// leave it dangling.
const BillPrintData* ReceiptPrints::find(const std::string& saleId) const {
    const auto it = std::find_if(bills.begin(), bills.end(),
                                 [&](const BillPrintData& b) { return b.saleId == saleId; });
    return it == bills.end() ? nullptr : &*it;
}

// Finds the bill or adds it with no prints and no tender, so noting the cash and counting a print
// may come in either order. A bill keeps the place it was first added at; printing it again does
// not make it newer. Use the reference before the next call.
BillPrintData& ReceiptPrints::entry(const std::string& saleId) {
    const auto it = std::find_if(bills.begin(), bills.end(),
                                 [&](const BillPrintData& b) { return b.saleId == saleId; });
    if (it != bills.end()) return *it;
    // Makes room before adding: with 200 bills held, 200 - 200 + 1 = 1 is dropped from the front,
    // and the new one brings the list back to 200.
    if (bills.size() >= kPrintDataBills)
        bills.erase(bills.begin(), bills.begin() + static_cast<std::ptrdiff_t>(
                                                       bills.size() - kPrintDataBills + 1));
    bills.push_back({saleId, 0, std::nullopt});
    return bills.back();
}

void ReceiptPrints::noteTender(const std::string& saleId, const Tender& tender) {
    entry(saleId).tender = tender;
}

void ReceiptPrints::countPrint(const std::string& saleId) { ++entry(saleId).prints; }

Json receiptPrintsJson(const ReceiptPrints& prints) {
    Json bills = Json::array();
    for (const BillPrintData& b : prints.bills) {
        Json bill = {{"sale_id", b.saleId}, {"prints", b.prints}};
        // The two amounts are written together or not at all. When the file is read, the presence
        // of "received" is what tells that there was a tender.
        if (b.tender) {
            bill["received"] = b.tender->received;
            bill["change"] = b.tender->change;
        }
        bills.push_back(std::move(bill));
    }
    return {{"version", 1}, {"bills", bills}};
}

ReceiptPrints receiptPrintsFromJson(const Json& json) {
    // The object test comes first because value() throws an error of its own type on anything
    // else.
    if (!json.is_object() || json.value("version", Json()) != Json(1) || !json.contains("bills") ||
        !json["bills"].is_array())
        throw std::invalid_argument("print data: not a file of this form");
    ReceiptPrints prints;
    for (const Json& b : json["bills"]) {
        if (!b.is_object() || !b.value("sale_id", Json()).is_string() ||
            !b.value("prints", Json()).is_number_integer())
            throw std::invalid_argument("print data: a bill");
        BillPrintData bill;
        bill.saleId = b["sale_id"].get<std::string>();
        // A negative count in the file is taken as 0, a bill not printed yet.
        bill.prints = std::max(0, b["prints"].get<int>());
        // Once "received" is there, "change" is required too, and a bill without it makes the
        // whole file invalid.
        if (b.contains("received"))
            bill.tender = Tender{amountOf(b, "received"), amountOf(b, "change")};
        prints.bills.push_back(std::move(bill));
    }
    // A file written by hand may hold more; the newest are kept.
    if (prints.bills.size() > kPrintDataBills)
        prints.bills.erase(prints.bills.begin(),
                           prints.bills.end() - static_cast<std::ptrdiff_t>(kPrintDataBills));
    return prints;
}

ReceiptPrints readReceiptPrints(const LocalStore& store) {
    ReceiptPrints prints;
    // The list is replaced after the whole file has been converted, so a form error part way
    // leaves it empty and not half filled.
    readDeviceFile(store, kReceiptPrintsFile,
                   [&](const Json& json) { prints = receiptPrintsFromJson(json); });
    return prints;
}

void writeReceiptPrints(const LocalStore& store, const ReceiptPrints& prints) {
    writeDeviceFile(store, kReceiptPrintsFile, receiptPrintsJson(prints));
}

std::optional<Tender> tenderOf(const TillBill& bill) {
    if (trimText(bill.received()).empty()) return std::nullopt;
    // Text that gives no amount counts as no tender, like an empty field, so no cash lines are
    // printed for it.
    const std::optional<double> received = bill.receivedAmount();
    if (!received) return std::nullopt;
    return Tender{roundMoney(*received), roundMoney(bill.change())};
}

}  // namespace quendrix
