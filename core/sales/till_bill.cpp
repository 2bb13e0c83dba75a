/*
 * Holds a bill as the text of its fields and works out totals, marks and payments from that text
 * whenever they are asked for, so the amounts follow the fields without a stored copy. A search
 * passes through setSearchText, setResults and enterChoice to addResult, which raises or appends a
 * line. billLines turns the lines into numbers for the money functions. A save goes from beginSave
 * to finishSave or abandonSave, and m_saving blocks line edits in between.
 */
#include "core/sales/till_bill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/platform/trim_text.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/money.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/text/decimal_text.h"
#include "core/text/typed_number.h"

namespace quendrix {

namespace {

// A field's number: 0 when it is empty or refused (a refused field is marked and keeps
// the bill from being saved, so that 0 never reaches a record).
double numberOrZero(std::string_view text) {
    const auto typed = readTypedNumber(text);
    return typed ? typed->value : 0;
}

// An emptied field is not refused: readTypedNumber still returns a value for it, with blank set.
bool refused(std::string_view text) { return !readTypedNumber(text); }

// Given to decimalSum as the number of places so that raising a quantity rounds nothing off;
// itemCount passes 3 instead.
constexpr int kAllPlaces = std::numeric_limits<int>::max();

}  // namespace

std::string CustomerEntry::label() const {
    if (phone && !phone->empty()) return name + " – " + *phone;
    return name;
}

double TillLine::quantityValue() const { return numberOrZero(quantity); }
double TillLine::unitPriceValue() const { return numberOrZero(unitPrice); }
double TillLine::discountValue() const { return numberOrZero(discount); }

// The reference points into this line, so it is lost when the line is removed or the vector of
// lines grows.
const std::string& TillLine::shownName(bool urduNames) const {
    return urduNames && !nameUr.empty() ? nameUr : name;
}

const std::string& shownProductName(const SearchResult& result, bool urduNames) {
    return urduNames && !result.productNameUr.empty() ? result.productNameUr : result.productName;
}

// The pointer leads into `results` and lasts only until that vector changes; enter and scanned
// copy the result for this reason.
const SearchResult* enterChoice(const std::vector<SearchResult>& results, std::string_view typed) {
    if (results.empty()) return nullptr;
    // A single result is taken whatever its barcode. With three results, typing " 8901 " takes the
    // first if its barcode is "8901"; a match further down the list is not looked for.
    if (results.size() != 1 && results.front().barcode != trimText(typed)) return nullptr;
    return &results.front();
}

std::string lineName(std::string_view productName, std::string_view variantName) {
    if (productName.empty()) return std::string(variantName);
    if (variantName.empty()) return std::string(productName);
    return std::string(productName) + " – " + std::string(variantName);
}

// Dropping comes before choosing, so a method that left the lists is replaced in the same call,
// while a dropped customer leaves the bill without one.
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
    // Blank text has its answer already, an empty list; other text waits for setResults.
    m_resultsCurrent = trimText(m_searchText).empty();
}

bool TillBill::setResults(std::string_view forText, std::vector<SearchResult> results) {
    // Compared untrimmed, so the answer must carry the very text given to setSearchText, spaces
    // included.
    if (forText != m_searchText) return false;
    m_results = std::move(results);
    m_resultsCurrent = true;
    return true;
}

void TillBill::search(std::string text, const Catalog& catalog) {
    setSearchText(std::move(text));
    // Blank text is current at once and never reaches the catalogue.
    if (!m_resultsCurrent) setResults(m_searchText, catalog.search(m_searchText));
}

bool TillBill::enter() {
    if (m_saving || !m_resultsCurrent) return false;
    const SearchResult* chosen = enterChoice(m_results, m_searchText);
    if (!chosen) return false;
    const SearchResult result = *chosen;  // adding empties the results
    addResult(result);
    return true;
}

// Works on a list of its own instead of m_results, so a scan leaves a half-typed search alone; the
// chosen result is copied out before that list is destroyed.
std::optional<SearchResult> TillBill::scanned(std::string_view code, const Catalog& catalog) const {
    const std::string_view typed = trimText(code);
    if (typed.empty()) return std::nullopt;
    const std::vector<SearchResult> found = catalog.search(std::string(typed));
    const SearchResult* chosen = enterChoice(found, typed);
    return chosen ? std::optional<SearchResult>(*chosen) : std::nullopt;
}

std::optional<std::size_t> TillBill::lineOf(std::string_view variantId) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].variantId == variantId) return i;
    return std::nullopt;
}

std::size_t TillBill::addResult(const SearchResult& result) {
    // One past the last index, so the caller can tell that no line was touched.
    if (m_saving) return m_lines.size();
    std::size_t index = 0;
    if (const auto existing = lineOf(result.variantId)) {
        // The sum is made on decimal text, so "1.5" becomes "2.5" and no binary fraction creeps
        // into the field.
        TillLine& raised = m_lines[*existing];
        // A refused quantity stays as typed (and marked) rather than being replaced.
        if (const auto typed = readTypedNumber(raised.quantity))
            raised.quantity = decimalSum({typed->plain, "1"}, kAllPlaces);
        index = *existing;
    } else {
        TillLine added;
        added.variantId = result.variantId;
        added.name = lineName(result.productName, result.variantName);
        // Left empty when the product has no Urdu name, which makes shownName fall back to `name`.
        if (!result.productNameUr.empty())
            added.nameUr = lineName(result.productNameUr, result.variantName);
        added.quantity = "1";
        added.unitPrice = shortestNumberText(result.unitPrice);
        added.discount = "0";
        added.taxRate = result.taxRate;
        m_lines.push_back(std::move(added));
        index = m_lines.size() - 1;
    }
    // Comes last because it empties m_results: a `result` that refers into that list would dangle
    // from here on.
    setSearchText({});
    return index;
}

TillLine& TillBill::line(std::size_t index) {
    if (index >= m_lines.size()) throw std::out_of_range("till: no bill line at that index");
    return m_lines[index];
}

void TillBill::removeLine(std::size_t index) {
    // Called for its range check alone. It precedes the m_saving test, so a bad index throws even
    // during a save.
    line(index);
    if (m_saving) return;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void TillBill::setQuantity(std::size_t index, std::string text) {
    TillLine& l = line(index);
    // Stored unread: text that is not a number stays in the field, where lineMarks flags it and
    // saveRefusal stops the save.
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

bool TillBill::stepQuantity(std::size_t index, int step) {
    TillLine& l = line(index);
    if (m_saving || step == 0) return false;
    // An emptied field counts as 0; a refused one is left for the cashier to mend.
    const std::optional<TypedNumber> typed = readTypedNumber(l.quantity);
    if (!typed) return false;
    // Rounding to millionths removes the binary residue: 1.1 − 1 gives 0.10000000000000009 in
    // doubles and becomes 0.1.
    const double next = std::round((typed->value + step) * 1e6) / 1e6;
    // Stepping down from 1 would give 0 and from 0.5 would give −0.5; both leave the field as it
    // is.
    if (next <= 0) return false;
    l.quantity = shortestNumberText(next);
    return true;
}

// Keeps the order and number of m_lines, since lineAmountsAt picks its line by the same index. A
// refused field enters as 0 here, so callers that show or save amounts check for refusal
// themselves.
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

LineMarks TillBill::lineMarks(std::size_t index) const {
    if (index >= m_lines.size()) throw std::out_of_range("till: no bill line at that index");
    const TillLine& l = m_lines[index];
    LineMarks marks;
    marks.quantityRefused = refused(l.quantity);
    marks.unitPriceRefused = refused(l.unitPrice);
    marks.discountRefused = refused(l.discount);
    // quantityValue and unitPriceValue also give 0 for refused text, so refusal is ruled out
    // first; otherwise unreadable text would count as a zero line too.
    marks.zero = (!marks.quantityRefused && l.quantityValue() == 0) ||
                 (!marks.unitPriceRefused && l.unitPriceValue() == 0);
    return marks;
}

bool TillBill::billDiscountRefused() const { return refused(m_billDiscount); }
bool TillBill::receivedRefused() const { return refused(m_received); }

std::string TillBill::lineTotalText(std::size_t index) const {
    const LineMarks marks = lineMarks(index);
    // Without this test a refused discount would read as 0 and the line would show a believable
    // total with no discount.
    if (marks.quantityRefused || marks.unitPriceRefused || marks.discountRefused)
        return kNoLineTotal;
    return formatAmount(lineAmountsAt(index).lineTotal);
}

BillTotals TillBill::totals() const {
    return billTotals(billLines(), numberOrZero(m_billDiscount));
}

LineAmounts TillBill::lineAmountsAt(std::size_t index) const {
    if (index >= m_lines.size()) throw std::out_of_range("till: no bill line at that index");
    return lineAmounts(billLines()[index]);
}

// Leaves the other parts out of account: with a total of 500, a part of 200 and an empty field
// this gives 500, while receivedAmountOfRest gives 300.
std::optional<double> TillBill::receivedAmount() const {
    const auto typed = readTypedNumber(m_received);
    if (!typed) return std::nullopt;
    return typed->blank ? totals().grandTotal : typed->value;
}

// Gives nullopt when the received field or one of the other parts is refused, so change and credit
// may dereference otherPaid once this has a value. Other parts above the total leave 0 for an
// empty field, not a negative amount.
std::optional<double> TillBill::receivedAmountOfRest() const {
    const auto typed = readTypedNumber(m_received);
    const auto others = otherPaid();
    if (!typed || !others) return std::nullopt;
    // An empty field pays exactly what the other parts leave.
    return typed->blank ? std::max(0.0, totals().grandTotal - *others) : typed->value;
}

void TillBill::addOtherPayment(std::string methodId, std::string amount) {
    m_otherPayments.push_back({std::move(methodId), std::move(amount)});
}

void TillBill::setOtherPaymentAmount(std::size_t index, std::string amount) {
    if (index >= m_otherPayments.size()) throw std::out_of_range("till: no payment part there");
    m_otherPayments[index].amount = std::move(amount);
}

void TillBill::removeOtherPayment(std::size_t index) {
    if (index >= m_otherPayments.size()) throw std::out_of_range("till: no payment part there");
    m_otherPayments.erase(m_otherPayments.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<double> TillBill::otherPaid() const {
    double sum = 0;
    for (const OtherPayment& p : m_otherPayments) {
        const auto typed = readTypedNumber(p.amount);
        if (!typed) return std::nullopt;
        // Each part is rounded before it is added, as savePayload rounds it, so the sum equals
        // what is recorded. With no parts the sum is 0, not nullopt.
        sum += roundMoney(typed->value);
    }
    return sum;
}

bool TillBill::otherPaymentRefused(std::size_t index) const {
    if (index >= m_otherPayments.size()) throw std::out_of_range("till: no payment part there");
    return refused(m_otherPayments[index].amount);
}

BillDraft TillBill::draft() const {
    // Filled by position, so the order must follow the members of BillDraft.
    return {m_lines, m_customerId, m_billDiscount, m_paymentMethodId, m_received, m_otherPayments};
}

void TillBill::restoreDraft(BillDraft draft) {
    m_lines = std::move(draft.lines);
    m_customerId = std::move(draft.customerId);
    m_billDiscount = std::move(draft.billDiscount);
    // A draft without a method keeps the current choice, such as the default made by setLists.
    if (draft.paymentMethodId) m_paymentMethodId = std::move(draft.paymentMethodId);
    m_received = std::move(draft.received);
    m_otherPayments = std::move(draft.otherPayments);
}

void TillBill::clear() {
    // finishSave has to release the mark before it calls this, or the saved bill would stay on
    // screen.
    if (m_saving) return;
    m_lines.clear();
    m_received.clear();
    m_billDiscount = "0";
    m_customerId.reset();
    m_otherPayments.clear();
}

// With a total of 500, other parts of 200 and 400 received, 300 is still to pay and the change is
// 100. With parts of 600 and 50 received the change is 50, not 150.
double TillBill::change() const {
    const double total = totals().grandTotal;
    const auto received = receivedAmountOfRest();
    if (!received || total < 0) return 0;
    // Other parts above the bill give no change: only the received part can.
    return std::max(0.0, *received - std::max(0.0, total - *otherPaid()));
}

std::optional<double> TillBill::credit() const {
    const double total = totals().grandTotal;
    const auto received = receivedAmountOfRest();
    if (!received) return std::nullopt;
    // With a total of 500, other parts of 200 and 250 received, 50 is left as credit. An empty
    // received field pays the whole rest and leaves none; a negative result is an overpayment,
    // which change deals with.
    const double left = total - *otherPaid() - *received;
    if (left > 0) return left;
    return std::nullopt;
}

bool TillBill::hasAnythingToClear() const {
    const auto discount = readTypedNumber(m_billDiscount);
    // The received text is tested for being empty, not for its value, so a typed "0" or unreadable
    // text counts as well. The payment method is left out because clear keeps it.
    return !m_lines.empty() || !m_received.empty() || m_customerId.has_value() ||
           !m_otherPayments.empty() || !discount || discount->value != 0;
}

std::optional<double> TillBill::changeDue() const {
    // Rounded before the test, so a binary residue that rounds to nothing is not shown as change;
    // creditLeft does the same.
    const double due = roundMoney(change());
    return due > 0 ? std::optional<double>(due) : std::nullopt;
}

std::optional<double> TillBill::creditLeft() const {
    const auto left = credit();
    if (!left || roundMoney(*left) <= 0) return std::nullopt;
    return roundMoney(*left);
}

std::string TillBill::itemCount() const {
    std::vector<std::string> quantities;
    quantities.reserve(m_lines.size());
    for (const TillLine& l : m_lines) {
        const auto typed = readTypedNumber(l.quantity);
        quantities.push_back(typed ? typed->plain : "0");
    }
    // Adding decimal texts keeps ten lines of 0.1 at exactly 1, where doubles would reach
    // 0.9999999999999999.
    return decimalSum({quantities.begin(), quantities.end()}, 3);
}

std::optional<std::string> TillBill::saveRefusal() const {
    // Refusals are settled first: the totals below would count a refused field as 0, and
    // *otherPaid() may be read only once it is known to have a value.
    bool anyRefused = billDiscountRefused() || receivedRefused() || !otherPaid();
    for (std::size_t i = 0; i < m_lines.size() && !anyRefused; ++i) {
        const LineMarks marks = lineMarks(i);
        anyRefused = marks.quantityRefused || marks.unitPriceRefused || marks.discountRefused;
    }
    if (anyRefused) return std::string(kEnterValidNumberMessage);
    // The line test matters because a bill discount typed before the first line could put an empty
    // bill below zero.
    if (!m_lines.empty() && totals().grandTotal < 0) return std::string(kOverpaidMessage);
    // Both sides are rounded, since parts of 0.1 and 0.2 add up to 0.30000000000000004 and would
    // otherwise exceed a total of 0.3.
    if (!m_lines.empty() && roundMoney(*otherPaid()) > roundMoney(totals().grandTotal))
        return std::string(kOverpaidMessage);
    return std::nullopt;
}

bool TillBill::hasZeroLine() const {
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (lineMarks(i).zero) return true;
    return false;
}

// Reads refused fields as 0, so beginSave calls it only after saveRefusal has found nothing. The
// line takes `name`, not the Urdu name the till may be showing.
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
    for (const OtherPayment& p : m_otherPayments)
        request.payments.push_back({p.paymentMethodId, roundMoney(numberOrZero(p.amount))});
    const double rest = totals().grandTotal - otherPaid().value_or(0);
    // Capped at the rest, so change is not recorded as payment. With a total of 500 and parts of
    // 200, receiving 400 records 300; receiving 250 records 250 and leaves 50 unpaid.
    const double amount = roundMoney(std::min(receivedAmountOfRest().value_or(rest), rest));
    // When nothing is received towards the bill, no payment of 0 is added for the chosen method.
    if (amount > 0 && m_paymentMethodId) request.payments.push_back({*m_paymentMethodId, amount});
    request.customerId = m_customerId;
    request.billDiscount = numberOrZero(m_billDiscount);
    request.kind = "pos";
    return request;
}

SaleRequest TillBill::beginSave() {
    // A refused field would be recorded as 0.
    if (const auto refusal = saveRefusal()) throw BusinessRuleError(*refusal);
    // Set after the refusal check, so a refused save leaves the bill open to edits.
    m_saving = true;
    return savePayload();
}

void TillBill::finishSave(Json sale) {
    // Released first, because clear does nothing while the bill is marked as being saved.
    m_saving = false;
    m_lastBill = std::move(sale);
    clear();
}

Json TillBill::save(LocalStore& store) {
    // Outside the try: when beginSave throws for a refusal, the mark was not set and needs no
    // undoing.
    const SaleRequest request = beginSave();
    Json sale;
    try {
        sale = recordSale(store, request);
    } catch (...) {
        // Whatever recordSale throws, the mark must come off, or the bill would take no more line
        // edits; the error then goes on to the caller unchanged.
        abandonSave();
        throw;
    }
    // Passes a copy, since the sale is also returned.
    finishSave(sale);
    return sale;
}

std::vector<CustomerEntry> readCustomerEntries(LocalStore& store) {
    std::vector<CustomerEntry> customers;
    for (const Json& c : store.listByIndex("customer", "name", Order::Ascending)) {
        if (!isActive(c)) continue;
        const std::string name = jsonText(c, "name");
        if (name.empty()) continue;
        const std::string phone = jsonText(c, "phone");
        // The id becomes text through keyText, the form in which setLists compares it with the
        // chosen customer. An empty phone becomes nullopt.
        customers.push_back({keyText(c.value("id", Json())), name,
                             phone.empty() ? std::nullopt : std::optional<std::string>(phone)});
    }
    return customers;
}

void refreshTillLists(LocalStore& store, TillBill& till) {
    std::vector<PaymentMethodEntry> methods;
    std::vector<CustomerEntry> customers;
    // Both lists are read in one transaction, so they show the same state of the store. They are
    // gathered in locals and handed over afterwards, so a read that throws leaves the till with
    // its former lists and choices.
    store.readTransaction([&] {
        for (const Json& m : store.all("payment_method")) {
            if (!isActive(m)) continue;
            methods.push_back(
                {keyText(m.value("id", Json())), jsonText(m, "name"), jsonText(m, "kind")});
        }
        customers = readCustomerEntries(store);
    });
    till.setLists(std::move(methods), std::move(customers));
}

}  // namespace quendrix
