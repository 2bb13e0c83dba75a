#include "core/sales/till_bill.h"

#include <algorithm>
#include <stdexcept>

#include "core/sales/field_values.h"

namespace quendrix {

std::string CustomerEntry::label() const {
    if (phone && !phone->empty()) return name + " – " + *phone;
    return name;
}

double TillLine::quantityValue() const { return fieldNumberOrZero(quantity); }
double TillLine::unitPriceValue() const { return fieldNumberOrZero(unitPrice); }
double TillLine::discountValue() const { return fieldNumberOrZero(discount); }

std::string lineName(std::string_view productName, std::string_view variantName) {
    if (productName.empty()) return std::string(variantName);
    if (variantName.empty()) return std::string(productName);
    return std::string(productName) + " – " + std::string(variantName);
}

void TillBill::setLists(std::vector<PaymentMethodEntry> methods,
                        std::vector<CustomerEntry> customers) {
    m_paymentMethods = std::move(methods);
    m_customers = std::move(customers);
    // A choice whose record left the lists (switched off on the website) would be saved
    // while its picker shows something else: drop it.
    if (m_customerId && std::none_of(m_customers.begin(), m_customers.end(),
                                     [&](const CustomerEntry& c) { return c.id == *m_customerId; }))
        m_customerId.reset();
    if (m_paymentMethodId &&
        std::none_of(m_paymentMethods.begin(), m_paymentMethods.end(),
                     [&](const PaymentMethodEntry& m) { return m.id == *m_paymentMethodId; }))
        m_paymentMethodId.reset();
    if (!m_paymentMethodId && !m_paymentMethods.empty()) {
        const auto cash =
            std::find_if(m_paymentMethods.begin(), m_paymentMethods.end(),
                         [](const PaymentMethodEntry& m) { return m.kind == "cash"; });
        m_paymentMethodId = (cash != m_paymentMethods.end() ? *cash : m_paymentMethods.front()).id;
    }
}

void TillBill::setSearchText(std::string text) {
    m_searchText = std::move(text);
    m_results.clear();
    m_resultsCurrent = trimText(m_searchText).empty();
}

bool TillBill::setResults(std::string_view forText, std::vector<SearchResult> results) {
    if (forText != m_searchText) return false;
    m_results = std::move(results);
    m_resultsCurrent = true;
    return true;
}

void TillBill::search(std::string text, const Catalog& catalog) {
    setSearchText(std::move(text));
    if (!m_resultsCurrent) setResults(m_searchText, catalog.search(m_searchText));
}

bool TillBill::enter() {
    if (m_saving || !m_resultsCurrent || m_results.empty()) return false;
    const std::string_view typed = trimText(m_searchText);
    if (m_results.size() != 1 && m_results.front().barcode != typed) return false;
    const SearchResult first = m_results.front();
    addResult(first);
    return true;
}

std::size_t TillBill::addResult(const SearchResult& result) {
    if (m_saving) return m_lines.size();
    std::size_t index = 0;
    const auto existing = std::find_if(m_lines.begin(), m_lines.end(), [&](const TillLine& l) {
        return l.variantId == result.variantId;
    });
    if (existing != m_lines.end()) {
        existing->quantity = shortestNumberText(existing->quantityValue() + 1);
        index = static_cast<std::size_t>(existing - m_lines.begin());
    } else {
        TillLine added;
        added.variantId = result.variantId;
        added.name = lineName(result.productName, result.variantName);
        added.quantity = "1";
        added.unitPrice = shortestNumberText(result.unitPrice);
        added.discount = "0";
        added.taxRate = result.taxRate;
        m_lines.push_back(std::move(added));
        index = m_lines.size() - 1;
    }
    setSearchText({});
    return index;
}

TillLine& TillBill::line(std::size_t index) {
    if (index >= m_lines.size()) throw std::out_of_range("till: no bill line at that index");
    return m_lines[index];
}

void TillBill::removeLine(std::size_t index) {
    line(index);
    if (m_saving) return;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void TillBill::setQuantity(std::size_t index, std::string text) {
    TillLine& l = line(index);
    if (!m_saving) l.quantity = std::move(text);
}
void TillBill::setUnitPrice(std::size_t index, std::string text) {
    TillLine& l = line(index);
    if (!m_saving) l.unitPrice = std::move(text);
}
void TillBill::setDiscount(std::size_t index, std::string text) {
    TillLine& l = line(index);
    if (!m_saving) l.discount = std::move(text);
}

std::vector<BillLine> TillBill::billLines() const {
    std::vector<BillLine> lines;
    lines.reserve(m_lines.size());
    for (const TillLine& l : m_lines) {
        BillLine b;
        b.quantity = l.quantityValue();
        b.unitPrice = l.unitPriceValue();
        b.discount = l.discountValue();
        b.taxRate = l.taxRate;
        lines.push_back(b);
    }
    return lines;
}

BillTotals TillBill::totals() const {
    return billTotals(billLines(), fieldNumberOrZero(m_billDiscount));
}

LineAmounts TillBill::lineAmountsAt(std::size_t index) const {
    if (index >= m_lines.size()) throw std::out_of_range("till: no bill line at that index");
    return lineAmounts(billLines()[index]);
}

double TillBill::receivedAmount() const {
    const auto typed = fieldNumber(m_received);
    return typed ? *typed : totals().grandTotal;
}

double TillBill::change() const { return std::max(0.0, receivedAmount() - totals().grandTotal); }

std::optional<double> TillBill::credit() const {
    const double total = totals().grandTotal;
    const double received = receivedAmount();
    if (received < total) return total - received;
    return std::nullopt;
}

std::string TillBill::itemCount() const {
    double sum = 0;
    for (const TillLine& l : m_lines) sum += l.quantityValue();
    return shortestNumberText(sum);
}

SaleRequest TillBill::savePayload() const {
    SaleRequest request;
    for (const TillLine& l : m_lines) {
        SaleLine s;
        s.variantId = l.variantId;
        s.name = l.name;
        s.quantity = l.quantityValue();
        s.unitPrice = l.unitPriceValue();
        s.discount = l.discountValue();
        s.taxRate = l.taxRate;
        request.lines.push_back(std::move(s));
    }
    const double amount = std::min(receivedAmount(), totals().grandTotal);
    if (amount > 0 && m_paymentMethodId) request.payments.push_back({*m_paymentMethodId, amount});
    request.customerId = m_customerId;
    request.billDiscount = fieldNumberOrZero(m_billDiscount);
    request.kind = "pos";
    return request;
}

SaleRequest TillBill::beginSave() {
    m_saving = true;
    return savePayload();
}

void TillBill::finishSave(Json sale) {
    m_saving = false;
    m_lastBill = std::move(sale);
    m_lines.clear();
    m_received.clear();
    m_billDiscount = "0";
    m_customerId.reset();
}

Json TillBill::save(LocalStore& store) {
    const SaleRequest request = beginSave();
    Json sale;
    try {
        sale = recordSale(store, request);
    } catch (...) {
        abandonSave();
        throw;
    }
    finishSave(sale);
    return sale;
}

void refreshTillLists(LocalStore& store, TillBill& till) {
    std::vector<PaymentMethodEntry> methods;
    std::vector<CustomerEntry> customers;
    store.readTransaction([&] {
        for (const Json& m : store.all("payment_method")) {
            if (m.contains("is_active") && m["is_active"] == false) continue;
            methods.push_back(
                {keyText(m.value("id", Json())), jsonText(m, "name"), jsonText(m, "kind")});
        }
        for (const Json& c : store.listByIndex("customer", "name", Order::Ascending)) {
            if (c.contains("is_active") && c["is_active"] == false) continue;
            const std::string name = jsonText(c, "name");
            if (name.empty()) continue;
            const std::string phone = jsonText(c, "phone");
            customers.push_back({keyText(c.value("id", Json())), name,
                                 phone.empty() ? std::nullopt : std::optional<std::string>(phone)});
        }
    });
    till.setLists(std::move(methods), std::move(customers));
}

}  // namespace quendrix
