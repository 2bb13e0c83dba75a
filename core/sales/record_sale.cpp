/*
 * Turns a finished bill into a stored sale, its document numbers and the outbox entry that goes
 * with it. The request is checked and its totals worked out before the store is touched; one
 * transaction then draws the numbers, builds the record and inserts it. The record is built twice
 * in step, as a JSON object and as its text, and both must say the same. Payments pass one
 * rounding function wherever they are summed, skipped or stored, which keeps the paid total equal
 * to the stored payments.
 */
#include "core/sales/record_sale.h"

#include <cmath>
#include <stdexcept>

#include "core/platform/clock.h"
#include "core/platform/json_text.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/document_number.h"
#include "core/sales/money.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/store/record_id.h"
#include "core/sync/outbox.h"

namespace quendrix {

namespace {

// Copies just the figures the money functions work with; names and ids stay in the request.
BillLine billLine(const SaleLine& line) {
    BillLine b;
    b.quantity = line.quantity;
    b.unitPrice = line.unitPrice;
    b.discount = line.discount;
    b.taxRate = line.taxRate;
    return b;
}

void requireFinite(double value, const char* what) {
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("sale: ") + what + " is not a finite number");
}

// Must run before any totals are made. Comparisons with NaN are false, so such an amount would
// slip past the overpaid and the credit checks in recordSale.
void checkNumbers(const SaleRequest& request) {
    for (const SaleLine& line : request.lines) {
        requireFinite(line.quantity, "a quantity");
        requireFinite(line.unitPrice, "a unit price");
        requireFinite(line.discount, "a discount");
        requireFinite(line.taxRate, "a tax rate");
    }
    requireFinite(request.billDiscount, "the bill discount");
    for (const SalePayment& payment : request.payments) {
        requireFinite(payment.amount, "a payment amount");
        // A negative amount would count in the paid total with no payment record for it.
        if (payment.amount < 0) throw std::invalid_argument("sale: a payment amount is negative");
    }
}

// The one place that decides what a payment is worth in the record. Use it, not the raw amount,
// wherever payments are added up or stored.
double recordedAmount(const SalePayment& payment) { return roundMoney(payment.amount); }

Json optionalText(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

// The refusals that depend on the request alone come before the transaction, so a refused bill
// draws no number.
Json recordSale(LocalStore& store, const SaleRequest& request) {
    if (request.lines.empty()) throw BusinessRuleError(kEmptyBillMessage);
    checkNumbers(request);

    std::vector<BillLine> lines;
    lines.reserve(request.lines.size());
    for (const SaleLine& line : request.lines) lines.push_back(billLine(line));
    // `lines` keeps the order and length of request.lines, which lets the item loop below use one
    // index for both.
    const BillTotals totals = billTotals(lines, request.billDiscount);

    // A payment is recorded only when its amount in money is above 0 (0.004 makes no
    // record of 0), and the paid total is the sum of the recorded amounts.
    double paidSum = 0;
    for (const SalePayment& payment : request.payments)
        if (recordedAmount(payment) > 0) paidSum += recordedAmount(payment);
    const double paidTotal = roundMoney(paidSum);
    // The small allowance absorbs floating-point noise in the comparison. It is far below 0.01, so
    // a payment one hundredth above the total is still refused.
    if (paidTotal > totals.grandTotal + 0.001) throw BusinessRuleError(kOverpaidMessage);
    const double dueTotal = roundMoney(totals.grandTotal - paidTotal);
    // A total of 500 with 300 paid leaves 200 due, and a debt needs a customer to stand against. A
    // return without a refund payment comes under the same rule.
    if (dueTotal > 0 && !request.customerId) throw BusinessRuleError(kCreditNeedsCustomerMessage);

    const Json customerId = optionalText(request.customerId);
    Json sale;
    // Number drawing and the insert belong to one transaction: if building the record throws, the
    // counters moved inside go back along with it.
    store.transaction({"meta", "sale", "outbox"}, [&] {
        const std::string saleId = newRecordId();
        // Taken once and used for the sale, its payments and the mutation, so that their times are
        // equal.
        const std::string soldAt = nowIso();
        const std::string device = devicePrefix(store);
        // Kinds other than "return" share the INV series.
        const std::string number =
            nextDocumentNumber(store, request.kind == "return" ? "RET" : "INV", device);

        // The record and its text are made together, and its mutation is cut from that text.
        // One buffer per thread, kept between sales: a sale's text is a few kilobytes, and
        // allocating that much anew between the record's small parts costs more than writing it.
        thread_local std::string text;
        // The buffer may still hold the last sale's text, or part of one that failed. Clearing
        // empties it but keeps its memory for this sale.
        text.clear();
        // The 16 here, like the 9 for an item and the 7 for a payment further down, equals the
        // number of fields set on that writer. Adjust it when a field is added or removed.
        JsonObjectWriter record(text, 16, kStoredJsonForm, true);
        try {
            record.set("id", saleId);
            record.set("number", number);
            record.set("kind", request.kind);
            record.set("customer_id", customerId);
            record.set("subtotal", numberJson(totals.subtotal));
            record.set("discount_total", numberJson(totals.discountTotal));
            record.set("tax_total", numberJson(totals.taxTotal));
            record.set("grand_total", numberJson(totals.grandTotal));
            record.set("paid_total", numberJson(paidTotal));
            record.set("due_total", numberJson(dueTotal));
            record.set("sold_at", soldAt);
            record.set("channel", "pos");
            record.set("note", optionalText(request.note));

            Json items = Json::array();
            items.get_ref<Json::array_t&>().reserve(request.lines.size());
            // From here to endValue the array's text is written by hand, brackets and commas
            // included, while `items` collects the same elements as objects. Both need the same
            // elements in the same order.
            record.beginValue("items").push_back('[');
            for (std::size_t i = 0; i < request.lines.size(); ++i) {
                const SaleLine& line = request.lines[i];
                // Worked out by the same money functions from the same line that went into the
                // bill totals.
                const LineAmounts amounts = lineAmounts(lines[i]);
                if (i > 0) text.push_back(',');
                JsonObjectWriter item(text, 9, kStoredJsonForm);
                item.set("id", newRecordId());
                item.set("variant_id", line.variantId);
                item.set("name", line.name);
                item.set("quantity", numberJson(line.quantity));
                item.set("unit_price", numberJson(line.unitPrice));
                item.set("discount", numberJson(line.discount));
                item.set("tax_rate", numberJson(line.taxRate));
                item.set("line_total", numberJson(amounts.lineTotal));
                item.set("tax_amount", numberJson(amounts.taxAmount));
                // The item writes into the shared text, so it has to be closed before the next
                // comma or bracket goes in, and before its object is moved out.
                item.close();
                items.push_back(std::move(item.object()));
            }
            text.push_back(']');
            record.endValue(std::move(items));

            Json payments = Json::array();
            record.beginValue("payments").push_back('[');
            for (const SalePayment& p : request.payments) {
                // The same test as in the paid sum above. A payment of 0.004 is left out of both,
                // and no PAY number is spent on it.
                if (!(recordedAmount(p) > 0)) continue;
                // The comma depends on what has been recorded, not on the position in the request:
                // if the first payment was skipped, the second must not start with one.
                if (!payments.empty()) text.push_back(',');
                JsonObjectWriter payment(text, 7, kStoredJsonForm);
                payment.set("id", newRecordId());
                payment.set("number", nextDocumentNumber(store, "PAY", device));
                payment.set("payment_method_id", p.paymentMethodId);
                payment.set("amount", numberJson(recordedAmount(p)));
                payment.set("paid_at", soldAt);
                // Without a customer both party fields are null.
                payment.set("party_type", request.customerId ? Json("customer") : Json(nullptr));
                payment.set("party_id", customerId);
                payment.close();
                payments.push_back(std::move(payment.object()));
            }
            text.push_back(']');
            record.endValue(std::move(payments));
            record.set("synced", false);
            record.close();
        } catch (const JsonTextError& e) {
            // As the store refuses such a record on its own.
            throw StoreError(e.what());
        }
        // The changes are the fields between the id and the lines, the lines and payments go
        // as its children, "synced" stays here.
        insertWithMutation(store, "sale", "sale", record, text, {"items", "payments"}, {"synced"},
                           soldAt);
        // The object is moved out after the insert, which still needs the record whole.
        sale = std::move(record.object());
    });
    return sale;
}

// Packs separate arguments into a request, so both forms follow the same checks.
Json recordSale(LocalStore& store, const std::vector<SaleLine>& lines,
                const std::vector<SalePayment>& payments,
                const std::optional<std::string>& customerId, double billDiscount,
                const std::optional<std::string>& note, const std::string& kind) {
    SaleRequest request;
    request.lines = lines;
    request.payments = payments;
    request.customerId = customerId;
    request.billDiscount = billDiscount;
    request.note = note;
    request.kind = kind;
    return recordSale(store, request);
}

}  // namespace quendrix
