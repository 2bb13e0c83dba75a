#include "core/sales/record_sale.h"

#include <cmath>
#include <stdexcept>

#include "core/platform/clock.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/document_number.h"
#include "core/sales/money.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/store/record_id.h"
#include "core/sync/outbox.h"

namespace quendrix {

namespace {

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

double recordedAmount(const SalePayment& payment) { return roundMoney(payment.amount); }

Json optionalText(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

Json recordSale(LocalStore& store, const SaleRequest& request) {
    if (request.lines.empty()) throw BusinessRuleError(kEmptyBillMessage);
    checkNumbers(request);

    std::vector<BillLine> lines;
    lines.reserve(request.lines.size());
    for (const SaleLine& line : request.lines) lines.push_back(billLine(line));
    const BillTotals totals = billTotals(lines, request.billDiscount);

    // A payment is recorded only when its amount in money is above 0 (0.004 makes no
    // record of 0), and the paid total is the sum of the recorded amounts.
    double paidSum = 0;
    for (const SalePayment& payment : request.payments)
        if (recordedAmount(payment) > 0) paidSum += recordedAmount(payment);
    const double paidTotal = roundMoney(paidSum);
    if (paidTotal > totals.grandTotal + 0.001) throw BusinessRuleError(kOverpaidMessage);
    const double dueTotal = roundMoney(totals.grandTotal - paidTotal);
    if (dueTotal > 0 && !request.customerId) throw BusinessRuleError(kCreditNeedsCustomerMessage);

    const Json customerId = optionalText(request.customerId);
    Json sale;
    store.transaction({"meta", "sale", "outbox"}, [&] {
        const std::string saleId = newRecordId();
        const std::string soldAt = nowIso();
        const std::string device = devicePrefix(store);
        const std::string number =
            nextDocumentNumber(store, request.kind == "return" ? "RET" : "INV", device);

        Json items = Json::array();
        items.get_ref<Json::array_t&>().reserve(request.lines.size());
        for (std::size_t i = 0; i < request.lines.size(); ++i) {
            const SaleLine& line = request.lines[i];
            const LineAmounts amounts = lineAmounts(lines[i]);
            Json item = Json::object();
            item.get_ref<Json::object_t&>().reserve(9);
            item["id"] = newRecordId();
            item["variant_id"] = line.variantId;
            item["name"] = line.name;
            item["quantity"] = numberJson(line.quantity);
            item["unit_price"] = numberJson(line.unitPrice);
            item["discount"] = numberJson(line.discount);
            item["tax_rate"] = numberJson(line.taxRate);
            item["line_total"] = numberJson(amounts.lineTotal);
            item["tax_amount"] = numberJson(amounts.taxAmount);
            items.push_back(std::move(item));
        }

        Json payments = Json::array();
        for (const SalePayment& p : request.payments) {
            if (!(recordedAmount(p) > 0)) continue;
            Json payment = Json::object();
            payment.get_ref<Json::object_t&>().reserve(7);
            payment["id"] = newRecordId();
            payment["number"] = nextDocumentNumber(store, "PAY", device);
            payment["payment_method_id"] = p.paymentMethodId;
            payment["amount"] = numberJson(recordedAmount(p));
            payment["paid_at"] = soldAt;
            payment["party_type"] = request.customerId ? Json("customer") : Json(nullptr);
            payment["party_id"] = customerId;
            payments.push_back(std::move(payment));
        }

        Json changes = Json::object();
        changes.get_ref<Json::object_t&>().reserve(12);
        changes["number"] = number;
        changes["kind"] = request.kind;
        changes["customer_id"] = customerId;
        changes["subtotal"] = numberJson(totals.subtotal);
        changes["discount_total"] = numberJson(totals.discountTotal);
        changes["tax_total"] = numberJson(totals.taxTotal);
        changes["grand_total"] = numberJson(totals.grandTotal);
        changes["paid_total"] = numberJson(paidTotal);
        changes["due_total"] = numberJson(dueTotal);
        changes["sold_at"] = soldAt;
        changes["channel"] = "pos";
        changes["note"] = optionalText(request.note);

        // The record is the one copy: the mutation takes the changes and lines over.
        Json record = Json::object();
        record.get_ref<Json::object_t&>().reserve(changes.size() + 4);
        record["id"] = saleId;
        for (auto& [key, value] : changes.items()) record[key] = value;
        record["items"] = items;
        record["payments"] = payments;
        record["synced"] = false;

        MutationSpec draft;
        draft.entity = "sale";
        draft.recordId = saleId;
        draft.changes = std::move(changes);
        draft.children = Json::object();
        (*draft.children)["items"] = std::move(items);
        (*draft.children)["payments"] = std::move(payments);
        draft.deviceTime = soldAt;
        appendMutation(store, makeMutation(std::move(draft)));

        store.insert("sale", record);  // its id was made above
        sale = std::move(record);
    });
    return sale;
}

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
