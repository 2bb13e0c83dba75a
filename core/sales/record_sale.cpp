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
            auto& f = item.get_ref<Json::object_t&>();
            f.reserve(9);
            f.emplace_back("id", newRecordId());
            f.emplace_back("variant_id", line.variantId);
            f.emplace_back("name", line.name);
            f.emplace_back("quantity", numberJson(line.quantity));
            f.emplace_back("unit_price", numberJson(line.unitPrice));
            f.emplace_back("discount", numberJson(line.discount));
            f.emplace_back("tax_rate", numberJson(line.taxRate));
            f.emplace_back("line_total", numberJson(amounts.lineTotal));
            f.emplace_back("tax_amount", numberJson(amounts.taxAmount));
            items.push_back(std::move(item));
        }

        Json payments = Json::array();
        for (const SalePayment& p : request.payments) {
            if (!(recordedAmount(p) > 0)) continue;
            Json payment = Json::object();
            auto& f = payment.get_ref<Json::object_t&>();
            f.reserve(7);
            f.emplace_back("id", newRecordId());
            f.emplace_back("number", nextDocumentNumber(store, "PAY", device));
            f.emplace_back("payment_method_id", p.paymentMethodId);
            f.emplace_back("amount", numberJson(recordedAmount(p)));
            f.emplace_back("paid_at", soldAt);
            f.emplace_back("party_type", request.customerId ? Json("customer") : Json(nullptr));
            f.emplace_back("party_id", customerId);
            payments.push_back(std::move(payment));
        }

        Json record = Json::object();
        auto& fields = record.get_ref<Json::object_t&>();
        fields.reserve(16);
        fields.emplace_back("id", saleId);
        fields.emplace_back("number", number);
        fields.emplace_back("kind", request.kind);
        fields.emplace_back("customer_id", customerId);
        fields.emplace_back("subtotal", numberJson(totals.subtotal));
        fields.emplace_back("discount_total", numberJson(totals.discountTotal));
        fields.emplace_back("tax_total", numberJson(totals.taxTotal));
        fields.emplace_back("grand_total", numberJson(totals.grandTotal));
        fields.emplace_back("paid_total", numberJson(paidTotal));
        fields.emplace_back("due_total", numberJson(dueTotal));
        fields.emplace_back("sold_at", soldAt);
        fields.emplace_back("channel", "pos");
        fields.emplace_back("note", optionalText(request.note));
        fields.emplace_back("items", std::move(items));
        fields.emplace_back("payments", std::move(payments));
        fields.emplace_back("synced", false);
        // One text for the record and its mutation: the changes are the fields between the id
        // and the lines, the lines and payments go as its children, "synced" stays here.
        insertWithMutation(store, "sale", "sale", record, {"items", "payments"}, {"synced"},
                           soldAt);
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
