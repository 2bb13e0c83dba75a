// The till's state as a plain value: search, bill lines, customer, discount, payment and
// the lookup lists, with the operations of the till screen and no drawing. Not shared
// between threads: the UI thread owns it (the screen model keeps it across screens).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sales/catalog.h"
#include "core/sales/money.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"

namespace quendrix {

struct PaymentMethodEntry {
    std::string id;
    std::string name;  // as the server sent it; shown through the text lookup
    std::string kind;
};

struct CustomerEntry {
    std::string id;
    std::string name;
    std::optional<std::string> phone;
    // The name, then " – " and the phone when there is one.
    std::string label() const;
};

// A bill line. Quantity, price and discount hold the text of their fields as edited,
// read by readTypedNumber: an emptied field counts as 0, a refused one counts in no total
// and keeps the bill from being saved.
struct TillLine {
    std::string variantId;
    std::string name;
    std::string quantity;
    std::string unitPrice;
    std::string discount;
    double taxRate = 0;
    std::string nameUr = {};  // the line under the product's Urdu name; "" when it has none

    // The field's number; 0 when it is empty or refused.
    double quantityValue() const;
    double unitPriceValue() const;
    double discountValue() const;
    // The name the till shows: the Urdu one when `urduNames` and the product has one; the
    // stored line keeps `name` whatever is shown.
    const std::string& shownName(bool urduNames) const;
};

// A part of the bill paid by another method than the chosen one (a card beside cash): the
// amount as typed, taken whole, so no change comes from it.
struct OtherPayment {
    std::string paymentMethodId;
    std::string amount;
};

// The bill as the cashier built it, without the search and the lists: what is kept on the
// device while it is built or held.
struct BillDraft {
    std::vector<TillLine> lines;
    std::optional<std::string> customerId;
    std::string billDiscount = "0";
    std::optional<std::string> paymentMethodId;
    std::string received;
    std::vector<OtherPayment> otherPayments;
};

// What a line shows beside its fields.
struct LineMarks {
    bool quantityRefused = false;
    bool unitPriceRefused = false;
    bool discountRefused = false;
    // Quantity or price is 0 (an emptied field too): the line sells nothing or gives it
    // away, so saving asks first.
    bool zero = false;
};

// A typed amount or quantity of the till that is not a number.
inline constexpr const char* kEnterValidNumberMessage = "نمبر درست لکھیں";

// The name of a line: product and variant joined by " – ", an empty part left out.
std::string lineName(std::string_view productName, std::string_view variantName);

// The product name a search result shows: the Urdu one when `urduNames` and it has one.
const std::string& shownProductName(const SearchResult& result, bool urduNames);

// The Enter rule of the search box: the result that Enter (or a scan of `typed`) adds is
// the only result, or the first when its barcode is the typed text; null otherwise.
const SearchResult* enterChoice(const std::vector<SearchResult>& results, std::string_view typed);

// The text a line's total shows while one of its fields is refused: it has no total.
inline constexpr const char* kNoLineTotal = "—";

class TillBill {
  public:
    // Lookup lists, as refreshTillLists loads them.
    const std::vector<PaymentMethodEntry>& paymentMethods() const { return m_paymentMethods; }
    const std::vector<CustomerEntry>& customers() const { return m_customers; }
    // Replaces the lists and, when no method is chosen yet, chooses the first "cash"
    // method, else the first method, else none. A chosen method stays chosen while it is
    // listed; a chosen customer or method that is no longer listed is dropped first.
    void setLists(std::vector<PaymentMethodEntry> methods, std::vector<CustomerEntry> customers);

    // Search. setSearchText keeps the text and, unless it is blank, waits for the results
    // of that text: setResults takes results only for the current text (a late answer to
    // an older text is dropped and false returned). search() does both at once.
    const std::string& searchText() const { return m_searchText; }
    const std::vector<SearchResult>& results() const { return m_results; }
    bool resultsCurrent() const { return m_resultsCurrent; }
    void setSearchText(std::string text);
    bool setResults(std::string_view forText, std::vector<SearchResult> results);
    void search(std::string text, const Catalog& catalog);
    // The Enter key: adds enterChoice of the results. Returns whether a line was added or
    // raised; does nothing while the results of the current text are still outstanding.
    bool enter();
    // What a scanner's `code` adds, found as if typed into the empty search box and Enter
    // pressed (enterChoice); nullopt when it finds nothing for sure. The search and the
    // bill are left as they are. Throws what the catalogue's search throws.
    std::optional<SearchResult> scanned(std::string_view code, const Catalog& catalog) const;

    // Lines.
    const std::vector<TillLine>& lines() const { return m_lines; }
    // Raises the quantity of the variant's line by 1, or appends a new line; then empties
    // the search. Returns the index of that line; while the bill is being saved, changes
    // nothing and returns lines().size().
    std::size_t addResult(const SearchResult& result);
    // The line that adding the variant raises; nullopt when it has none yet.
    std::optional<std::size_t> lineOf(std::string_view variantId) const;
    void removeLine(std::size_t index);
    void setQuantity(std::size_t index, std::string text);
    void setUnitPrice(std::size_t index, std::string text);
    void setDiscount(std::size_t index, std::string text);
    // The + (step 1) and − (step −1) keys on a line's quantity, in millionths so that
    // 1.1 + 1 reads 2.1. − stops above 0 (removing the line is another key), and a
    // refused quantity is left for the cashier to mend. Returns whether it changed.
    bool stepQuantity(std::size_t index, int step);

    // Customer (none: walk-in), bill discount, payment method, received field.
    const std::optional<std::string>& customerId() const { return m_customerId; }
    void setCustomer(std::optional<std::string> id) {
        if (!m_saving) m_customerId = std::move(id);
    }
    const std::string& billDiscount() const { return m_billDiscount; }
    void setBillDiscount(std::string text) {
        if (!m_saving) m_billDiscount = std::move(text);
    }
    const std::optional<std::string>& paymentMethodId() const { return m_paymentMethodId; }
    void setPaymentMethod(std::optional<std::string> id) {
        if (!m_saving) m_paymentMethodId = std::move(id);
    }
    const std::string& received() const { return m_received; }
    void setReceived(std::string text) {
        if (!m_saving) m_received = std::move(text);
    }

    // Other methods' parts (split payment). The received field pays what they leave.
    const std::vector<OtherPayment>& otherPayments() const { return m_otherPayments; }
    void addOtherPayment(std::string methodId, std::string amount);
    void setOtherPaymentAmount(std::size_t index, std::string amount);
    void removeOtherPayment(std::size_t index);
    // The sum of the other parts that can be read; nullopt while one is refused.
    std::optional<double> otherPaid() const;
    // Whether the part's amount is not a number (it is marked and stops the save).
    bool otherPaymentRefused(std::size_t index) const;

    // The bill apart from the search and the lists, and putting one back in its place
    // (the search and the last bill stay). clear() starts an empty bill (not while it is
    // being saved); the payment method stays.
    BillDraft draft() const;
    void restoreDraft(BillDraft draft);
    void clear();
    // Whether clearing would take anything away: a line, a received or other part's
    // amount, a customer, or a bill discount other than 0 (or one that is not a number).
    bool hasAnythingToClear() const;

    // Fields that are marked on screen.
    LineMarks lineMarks(std::size_t index) const;
    bool billDiscountRefused() const;
    bool receivedRefused() const;
    // What the line's total shows: its amount, or kNoLineTotal while a field is refused.
    std::string lineTotalText(std::size_t index) const;

    // Derived amounts.
    BillTotals totals() const;
    LineAmounts lineAmountsAt(std::size_t index) const;
    // The grand total while the received field is empty, else the field's number;
    // nullopt while the field is refused.
    std::optional<double> receivedAmount() const;
    // max(0, received − (grand total − other parts)), unrounded: change comes only from the
    // received part. 0 while a field is refused or the grand total is below zero (such a
    // bill cannot be saved, so it gives no change).
    double change() const;
    // grand total − other parts − received, unrounded, only while that is above 0 (and
    // every part can be read).
    std::optional<double> credit() const;
    // What the till shows under the total, in money (rounded as recorded): the change to
    // give and the credit left on the bill; nullopt when there is none (or it rounds to 0).
    std::optional<double> changeDue() const;
    std::optional<double> creditLeft() const;
    // The sum of the quantities, computed in decimal and rounded to at most three places
    // (1.1 + 2.2 is "3.3"); a refused quantity counts as 0.
    std::string itemCount() const;

    // Why the bill cannot be saved as it stands, as the Urdu message to show before the
    // cashier tries: a refused field (kEnterValidNumberMessage) or a grand total below
    // zero or other parts above it (kOverpaidMessage, what recording would answer). nullopt
    // when nothing stands in
    // the way; an empty bill has no message here (its empty state says it).
    std::optional<std::string> saveRefusal() const;
    bool canSave() const { return !m_lines.empty() && !saveRefusal(); }
    // Whether a line has quantity 0 or price 0: saving asks for confirmation first.
    bool hasZeroLine() const;
    // Saving asks the cashier first: the bill could be saved, but a line is at 0.
    bool asksBeforeSaving() const { return canSave() && hasZeroLine(); }

    // What saving hands to recordSale: each other part, then the chosen method's payment of
    // min(received, what the other parts leave) when it exists and is above 0 in money.
    SaleRequest savePayload() const;
    // Saving in two steps, so that the write can run on another thread. beginSave() refuses
    // what saveRefusal names (BusinessRuleError), else marks the bill as being saved and returns
    // savePayload(); while it is marked, the bill takes no edits (lines, customer, discount,
    // method, received), so what is shown is what is being recorded. finishSave() takes the stored
    // sale: it becomes the last bill and the bill is cleared (the payment method stays).
    // abandonSave() keeps the bill as it was.
    bool saving() const { return m_saving; }
    SaleRequest beginSave();
    void finishSave(Json sale);
    void abandonSave() { m_saving = false; }
    // Both steps on the caller's thread: on failure (BusinessRuleError, also for
    // saveRefusal's reasons; StoreError) the bill is kept as it was and the error passes on.
    Json save(LocalStore& store);

    // The bill last saved or printed, shown in the strip under the bill.
    const std::optional<Json>& lastBill() const { return m_lastBill; }
    void setLastBill(Json sale) { m_lastBill = std::move(sale); }

  private:
    std::vector<BillLine> billLines() const;
    // The received field's number, or what the other parts leave while it is empty.
    std::optional<double> receivedAmountOfRest() const;
    TillLine& line(std::size_t index);

    std::vector<PaymentMethodEntry> m_paymentMethods;
    std::vector<CustomerEntry> m_customers;
    std::string m_searchText;
    std::vector<SearchResult> m_results;
    bool m_resultsCurrent = true;
    std::vector<TillLine> m_lines;
    std::optional<std::string> m_customerId;
    std::string m_billDiscount = "0";
    std::optional<std::string> m_paymentMethodId;
    std::string m_received;
    std::vector<OtherPayment> m_otherPayments;
    std::optional<Json> m_lastBill;
    bool m_saving = false;
};

// Reloads the till's payment methods (active ones, by id) and customers (active, named,
// by name in code-unit order) from the store and makes the automatic method choice.
void refreshTillLists(LocalStore& store, TillBill& till);
// The customers the till offers: active and named, by name. Throws StoreError.
std::vector<CustomerEntry> readCustomerEntries(LocalStore& store);

}  // namespace quendrix
