/*
 * Converts the bill in progress and the held bills to and from one JSON file, and moves bills
 * between the till and the held list. Reading is strict about types: a wrong one throws out of
 * keptBillsFromJson, so a file is taken as a whole or refused. holdBill and recallBill change only
 * the objects passed in; the caller has to call writeKeptBills for the change to reach the file.
 */
#include "core/sales/held_bills.h"

#include <stdexcept>

#include "core/store/device_file.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeptBillsFile = "held-bills.json";

Json optionalText(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

// Missing and null both read as empty text; a value of another type throws, which refuses the
// whole file.
std::string textOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("kept bill: ") + name);
    return it->get<std::string>();
}

// Like textOf, but keeps "none" apart from empty text, as optionalText writes none as null.
std::optional<std::string> optionalTextOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::invalid_argument(std::string("kept bill: ") + name);
    return it->get<std::string>();
}

// Returns a reference, so the empty array for a missing field is static and outlives the call. A
// null field is refused, as it is no array.
const Json& arrayOf(const Json& object, const char* name) {
    static const Json kEmpty = Json::array();
    const auto it = object.find(name);
    if (it == object.end()) return kEmpty;
    if (!it->is_array()) throw std::invalid_argument(std::string("kept bill: ") + name);
    return *it;
}

// The field names must match those in draftFromJson: textOf takes a missing name as empty, so a
// mismatch would lose the value without an error.
Json draftJson(const BillDraft& bill) {
    Json lines = Json::array();
    for (const TillLine& l : bill.lines)
        lines.push_back({{"variant_id", l.variantId},
                         {"name", l.name},
                         {"name_ur", l.nameUr},
                         {"quantity", l.quantity},
                         {"unit_price", l.unitPrice},
                         {"discount", l.discount},
                         {"tax_rate", l.taxRate}});
    Json others = Json::array();
    for (const OtherPayment& p : bill.otherPayments)
        others.push_back({{"payment_method_id", p.paymentMethodId}, {"amount", p.amount}});
    return {{"lines", lines},
            {"customer_id", optionalText(bill.customerId)},
            {"bill_discount", bill.billDiscount},
            {"payment_method_id", optionalText(bill.paymentMethodId)},
            {"received", bill.received},
            {"other_payments", others}};
}

BillDraft draftFromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("kept bill: not an object");
    BillDraft bill;
    for (const Json& l : arrayOf(json, "lines")) {
        if (!l.is_object()) throw std::invalid_argument("kept bill: a line");
        TillLine line;
        line.variantId = textOf(l, "variant_id");
        line.name = textOf(l, "name");
        line.nameUr = textOf(l, "name_ur");
        line.quantity = textOf(l, "quantity");
        line.unitPrice = textOf(l, "unit_price");
        line.discount = textOf(l, "discount");
        const auto rate = l.find("tax_rate");
        if (rate != l.end() && !rate->is_number())
            throw std::invalid_argument("kept bill: tax_rate");
        line.taxRate = rate == l.end() ? 0 : rate->get<double>();
        bill.lines.push_back(std::move(line));
    }
    bill.customerId = optionalTextOf(json, "customer_id");
    // A missing discount reads as "0", not as the empty text textOf would give.
    bill.billDiscount = json.contains("bill_discount") ? textOf(json, "bill_discount") : "0";
    bill.paymentMethodId = optionalTextOf(json, "payment_method_id");
    bill.received = textOf(json, "received");
    for (const Json& p : arrayOf(json, "other_payments")) {
        if (!p.is_object()) throw std::invalid_argument("kept bill: a payment part");
        bill.otherPayments.push_back({textOf(p, "payment_method_id"), textOf(p, "amount")});
    }
    return bill;
}

}  // namespace

Json keptBillsJson(const KeptBills& bills) {
    Json held = Json::array();
    for (const HeldBill& h : bills.held)
        held.push_back({{"held_at", h.heldAt}, {"bill", draftJson(h.bill)}});
    return {{"version", 1},
            {"current", bills.current ? draftJson(*bills.current) : Json(nullptr)},
            {"held", held}};
}

KeptBills keptBillsFromJson(const Json& json) {
    // A missing version reads as null, which differs from 1 and is refused too.
    if (!json.is_object() || json.value("version", Json()) != Json(1))
        throw std::invalid_argument("kept bills: not a file of this form");
    KeptBills bills;
    const auto current = json.find("current");
    if (current != json.end() && !current->is_null()) bills.current = draftFromJson(*current);
    for (const Json& h : arrayOf(json, "held")) {
        if (!h.is_object()) throw std::invalid_argument("kept bills: a held bill");
        // A held entry without "bill" passes null on, and draftFromJson throws for it.
        bills.held.push_back({textOf(h, "held_at"), draftFromJson(h.value("bill", Json()))});
    }
    return bills;
}

fs::path keptBillsPath(const LocalStore& store) { return deviceFilePath(store, kKeptBillsFile); }

KeptBills readKeptBills(const LocalStore& store) {
    KeptBills bills;
    // The assignment happens only after the whole conversion has succeeded, so a throw midway
    // leaves `bills` empty.
    readDeviceFile(store, kKeptBillsFile,
                   [&](const Json& json) { bills = keptBillsFromJson(json); });
    return bills;
}

void writeKeptBills(const LocalStore& store, const KeptBills& bills) {
    writeDeviceFile(store, kKeptBillsFile, keptBillsJson(bills));
}

std::optional<BillDraft> keptDraft(const TillBill& bill) {
    // A bill with only a customer or a discount set counts as no bill and is not kept.
    if (bill.lines().empty() && bill.otherPayments().empty()) return std::nullopt;
    return bill.draft();
}

bool holdBill(KeptBills& kept, TillBill& bill, std::string heldAt) {
    if (bill.saving() || bill.lines().empty()) return false;
    // The draft has to be taken before clear() empties the bill.
    kept.held.push_back({std::move(heldAt), bill.draft()});
    bill.clear();
    return true;
}

bool recallBill(KeptBills& kept, TillBill& bill, std::size_t index, std::string heldAt) {
    if (bill.saving() || index >= kept.held.size()) return false;
    const auto at = kept.held.begin() + static_cast<std::ptrdiff_t>(index);
    // Moved out first, since erase destroys the entry. With A, B, C held and X in progress,
    // recalling index 0 leaves B, C, X and puts A on the till; later positions shift down, so an
    // index from before the call is stale.
    BillDraft recalled = std::move(at->bill);
    kept.held.erase(at);
    if (!bill.lines().empty()) kept.held.push_back({std::move(heldAt), bill.draft()});
    bill.restoreDraft(std::move(recalled));
    return true;
}

HeldBillSummary summarize(const BillDraft& bill) {
    // A scratch till computes the total, so the list shows the figure the bill itself would have.
    TillBill till;
    till.restoreDraft(bill);
    return {bill.lines.size(), till.totals().grandTotal};
}

}  // namespace quendrix
