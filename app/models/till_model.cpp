/*
 * Drives the till: typing, scans and keys become changes of one bill, m_bill, and signals then
 * make the view reread it. Goods are found in a catalogue in memory, which a background job brings
 * up to date while searches go on using it; an Enter or scan that finds nothing during that job
 * waits and is tried again after it. The totals, customer and payment method signals also write
 * the bill in progress to the store, so a change must emit one of them to be kept. Saving is a job
 * of its own and ends in finishSave or abandonSave.
 */
#include "app/models/till_model.h"

#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/models/cashier_lock_model.h"
#include "app/models/home_dates.h"
#include "app/models/receipt_printer.h"
#include "app/models/till_lines_model.h"
#include "app/models/till_results_model.h"
#include "core/cashier/bill_cashier.h"
#include "core/platform/clock.h"
#include "core/sales/barcode_scan.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/customer_search.h"
#include "core/sales/customers.h"
#include "core/sales/money.h"
#include "core/sales/receipt_prints.h"
#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"

namespace quendrix {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The preference that holds the scanner's longest key gap.
const QString kScanGapKey = QStringLiteral("scan_gap_ms");

// The first character of a name, for the square in front of a result ("?" without one).
QString initialOf(const std::string& name) {
    const QString text = qs(name);
    if (text.isEmpty()) return QStringLiteral("?");
    // A character beyond U+FFFF takes two UTF-16 units, and left(1) alone would cut it in half.
    return text.at(0).isHighSurrogate() && text.size() > 1 ? text.left(2) : text.left(1);
}

}  // namespace

TillModel::TillModel(TillServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_lines(new TillLinesModel(m_bill, this)),
      m_resultRows(new TillResultsModel(this)) {
    // Result titles and method names follow the language.
    connect(&m_services.language, &Language::changed, this, [this] {
        resultsUpdated();
        Q_EMIT listsChanged();
        Q_EMIT customerChanged();
        Q_EMIT paymentMethodChanged();
        Q_EMIT totalsChanged();  // the save refusal's text
        Q_EMIT heldChanged();    // the times' locale
        m_lines->namesChanged();
    });
    ReceiptPrinter* receipt = &m_services.receipt;
    // The callback is asked each time a name is read, so the model holds no copy of the setting.
    // The connection below only tells the view to read the names again.
    m_lines->setUrduNames([receipt] { return receipt->urduItemNamesShown(); });
    connect(receipt, &ReceiptPrinter::receiptOptionsChanged, m_lines,
            &TillLinesModel::namesChanged);
    // Printing from any screen makes that bill the strip's last bill.
    connect(receipt, &ReceiptPrinter::lastBillChanged, this, [this, receipt] {
        if (receipt->lastBill()) setLastBill(*receipt->lastBill());
    });
    bool ok = false;
    const int stored = m_services.preferences.value(kScanGapKey).value_or(QString()).toInt(&ok);
    // A missing or non-numeric preference leaves ok false and gives the default. Either number
    // goes through ScanDetector, as in setScanGapMs, so m_scanGapMs holds a gap as the detector
    // bounds it.
    m_scanGapMs = ScanDetector(ok ? stored : kDefaultScanGapMs).maxGapMs();
    // A saved bill leaves nothing to select.
    connect(this, &TillModel::saved, this, [this] { setSelectedLine(-1); });
    // The bill in progress and the held bills come back as they were left, even after a
    // crash: each change of the bill is written before the next one can be made.
    m_kept = readKeptBills(m_services.store);
    // m_kept is read, and the draft restored, before keepBills is connected below. keepBills
    // starts from m_kept, so a write made earlier would store the kept bills without the held
    // ones.
    if (m_kept.current) m_lines->reset([&] { m_bill.restoreDraft(*m_kept.current); });
    for (auto signal :
         {&TillModel::totalsChanged, &TillModel::customerChanged, &TillModel::paymentMethodChanged})
        connect(this, signal, this, &TillModel::keepBills);
}

// Writes a copy of m_kept with the bill as it now stands, held bills included. m_kept takes the
// copy over only after the write has succeeded; a failure is shown, and the next change writes the
// whole state again.
void TillModel::keepBills() {
    KeptBills next = m_kept;
    next.current = keptDraft(m_bill);
    try {
        writeKeptBills(m_services.store, next);
        m_kept = std::move(next);
    } catch (...) {
        showFailure(std::current_exception());
    }
}

// Follows each swap of the whole bill. The waiting Enter and scan belonged to the old bill and are
// dropped. The query is emptied directly, not through setQuery, so no search runs. The customer,
// payment method and totals signals run keepBills, which is how the swap and the list of held
// bills reach the store.
void TillModel::billReplaced() {
    m_enterWaiting = false;
    m_scanWaiting.clear();
    m_query.clear();
    Q_EMIT queryChanged();
    Q_EMIT customerChanged();
    Q_EMIT paymentMethodChanged();
    Q_EMIT billDiscountChanged();
    Q_EMIT receivedChanged();
    Q_EMIT totalsChanged();
    Q_EMIT otherPaymentsChanged();
    Q_EMIT heldChanged();
    Q_EMIT searchFocusRequested();
}

void TillModel::forgetBills() {
    // Emptied before billReplaced, because the write it sets off takes the held bills from m_kept.
    m_kept.held.clear();
    m_lines->reset([&] { m_bill.clear(); });
    billReplaced();  // writes the kept bills, now none
}

bool TillModel::holdBill() {
    bool held = false;
    // Whether the bill can be held is known only after the call, so the reset wraps the attempt. A
    // refusal costs the view a reread of the lines and skips billReplaced.
    m_lines->reset([&] { held = quendrix::holdBill(m_kept, m_bill, nowIso()); });
    if (held) billReplaced();
    return held;
}

bool TillModel::recallBill(int row) {
    // The cast to size_t below would turn a negative row into a huge position.
    if (row < 0) return false;
    bool recalled = false;
    m_lines->reset([&] {
        recalled = quendrix::recallBill(m_kept, m_bill, static_cast<std::size_t>(row), nowIso());
    });
    if (recalled) billReplaced();
    return recalled;
}

QVariantList TillModel::heldBills() const {
    const QString locale = m_services.language.locale();
    QVariantList list;
    for (const HeldBill& h : m_kept.held) {
        const HeldBillSummary summary = summarize(h.bill);
        // A time that cannot be read leaves its text empty; the held bill is still listed, so that
        // it can be recalled.
        const auto at = readStoredTime(h.heldAt);
        QVariantMap row;
        row[QStringLiteral("time")] =
            at ? home::formatDateTime(home::localDateTime(*at), locale) : QString();
        row[QStringLiteral("lines")] = static_cast<int>(summary.lineCount);
        row[QStringLiteral("total")] = qs(formatAmount(summary.grandTotal));
        list.push_back(row);
    }
    return list;
}

QVariantList TillModel::otherPayments() const {
    QVariantList list;
    for (const OtherPayment& p : m_bill.otherPayments()) {
        QVariantMap row;
        row[QStringLiteral("methodId")] = qs(p.paymentMethodId);
        // Stays empty when the payment's method is not among the bill's methods, as the loop then
        // finds no match.
        QString name;
        for (const PaymentMethodEntry& m : m_bill.paymentMethods())
            if (m.id == p.paymentMethodId) name = m_services.language.tr(qs(m.name));
        row[QStringLiteral("name")] = name;
        row[QStringLiteral("amount")] = qs(p.amount);
        list.push_back(row);
    }
    return list;
}

// One flag for each entry of otherPayments(), in the same order, so a row number fits both lists.
QVariantList TillModel::otherPaymentsRefused() const {
    QVariantList list;
    for (std::size_t i = 0; i < m_bill.otherPayments().size(); ++i)
        list.push_back(m_bill.otherPaymentRefused(i));
    return list;
}

void TillModel::addOtherPayment(const QString& methodId) {
    if (methodId.isEmpty()) return;
    // The payment starts with an empty amount; setOtherPaymentAmount fills it in by row.
    m_bill.addOtherPayment(methodId.toStdString(), {});
    Q_EMIT otherPaymentsChanged();
    Q_EMIT totalsChanged();
}

// Emits totalsChanged alone: the list itself is not announced as changed while an amount in it is
// being typed.
void TillModel::setOtherPaymentAmount(int row, const QString& text) {
    if (row < 0 || row >= static_cast<int>(m_bill.otherPayments().size())) return;
    m_bill.setOtherPaymentAmount(static_cast<std::size_t>(row), text.toStdString());
    Q_EMIT totalsChanged();
}

void TillModel::removeOtherPayment(int row) {
    if (row < 0 || row >= static_cast<int>(m_bill.otherPayments().size())) return;
    m_bill.removeOtherPayment(static_cast<std::size_t>(row));
    Q_EMIT otherPaymentsChanged();
    Q_EMIT totalsChanged();
}

TillModel::~TillModel() = default;

void TillModel::showFailure(std::exception_ptr error) {
    Q_EMIT failed(std::move(error));
    // The cashier reads it and scans on; an error of a sync leaves the focus where it is.
    Q_EMIT searchFocusRequested();
}

// ---- lookup lists and the catalogue ----

void TillModel::refreshTillLists() {
    try {
        quendrix::refreshTillLists(m_services.store, m_bill);
        m_customerCredit = creditByCustomer(m_services.store);
        Q_EMIT listsChanged();
        Q_EMIT customerChanged();
        Q_EMIT paymentMethodChanged();
        // Equal marks mean that the store's catalogue has not moved on since this one was read, so
        // no job is started.
        if (!m_catalogue.catalog || catalogMark(m_services.store) != m_catalogue.mark)
            startCatalogueBuild();
    } catch (...) {
        showFailure(std::current_exception());
    }
}

// Lets one job run at a time. A request made meanwhile only sets m_catalogueAgain, so three
// requests during one job lead to a single further run when it ends. That run starts from the mark
// the catalogue has by then.
void TillModel::startCatalogueBuild() {
    if (m_catalogueLoading) {
        m_catalogueAgain = true;
        return;
    }
    m_catalogueLoading = true;
    const std::string path = m_services.storePath.toStdString();
    // The job reads only the records changed since the mark; applying them here, to the
    // catalogue the searches read, takes a few milliseconds.
    const Json since = m_catalogue.catalog ? m_catalogue.mark : Json();
    m_services.jobs.run(
        this,
        [path, since] {
            // The job opens a store of its own from the path instead of using m_services.store
            // from another thread.
            auto store = LocalStore::open(path);
            return readCatalogChanges(*store, since);
        },
        [this](CatalogChanges changes) {
            m_catalogueLoading = false;
            // Read from another mark than the catalogue's (it was loaded here meanwhile):
            // read them again.
            if (!applyCatalogChanges(m_catalogue, std::move(changes))) m_catalogueAgain = true;
            // m_catalogueLoading is already false here, otherwise startCatalogueBuild would only
            // set m_catalogueAgain and return. Once restarted it is true again, and actOnWaiting
            // below leaves the waiting input for the end of the next run.
            if (m_catalogueAgain) {
                m_catalogueAgain = false;
                startCatalogueBuild();
            }
            if (!m_query.trimmed().isEmpty()) runSearch();  // show the new data
            actOnWaiting();
        },
        [this](std::exception_ptr) {
            // The next search builds it on this thread and reports a failure there.
            m_catalogueLoading = false;
            // A repeat asked for during the failed job is dropped with it. The waiting Enter or
            // scan is still tried, so that it does not wait for a job that may not come.
            m_catalogueAgain = false;
            actOnWaiting();
        });
}

// Tries the Enter first and then the scan. Each is taken out of its field before it runs, so it is
// tried once; as no job is running by then, a second miss is reported through setNotFound and does
// not wait again.
void TillModel::actOnWaiting() {
    if (m_catalogueLoading) return;
    if (m_enterWaiting) {
        m_enterWaiting = false;
        enter();
    }
    if (!m_scanWaiting.isEmpty()) scan(std::exchange(m_scanWaiting, QString()));
}

// Loads the whole catalogue on this thread if no job has delivered one yet. That reads the store
// and can throw, so runSearch and scan both call it inside a try. The catalogue stays owned by
// m_catalogue; fetch the pointer for each use and do not keep it.
const Catalog* TillModel::catalogue() {
    if (!m_catalogue.catalog) m_catalogue = loadCatalogSnapshot(m_services.store);
    return m_catalogue.catalog.get();
}

// ---- search ----

QString TillModel::query() const { return m_query; }

void TillModel::setQuery(const QString& text) {
    // The same text is searched again only when the bill's results are not current, as after a
    // failed search.
    if (text == m_query && m_bill.resultsCurrent()) return;
    // The Enter was for the text as it stood.
    if (text != m_query) m_enterWaiting = false;
    m_query = text;
    Q_EMIT queryChanged();
    setNotFound(QString());
    runSearch();
}

// On a failure the bill keeps its older results. enter() guards against them by comparing the
// search text and asking resultsCurrent().
void TillModel::runSearch() {
    try {
        const Catalog* catalog = catalogue();
        m_bill.search(m_query.toStdString(), *catalog);
        resultsUpdated();
    } catch (...) {
        showFailure(std::current_exception());
    }
}

namespace {

std::vector<TillResultRow> resultRowsOf(const std::vector<SearchResult>& results, bool urdu) {
    std::vector<TillResultRow> rows;
    rows.reserve(results.size());
    for (const SearchResult& r : results) {
        // The initial comes from productName in both languages, so the letter in the square stays
        // the same when the title changes to the Urdu name.
        rows.push_back({qs(r.variantId), initialOf(r.productName), qs(shownProductName(r, urdu)),
                        qs(r.variantName), qs(formatAmount(r.unitPrice))});
    }
    return rows;
}

}  // namespace

QVariantList TillModel::results() const {
    const bool urdu = m_services.language.code() == QStringLiteral("ur");
    QVariantList list;
    for (const TillResultRow& r : resultRowsOf(m_bill.results(), urdu)) {
        QVariantMap row;
        row[QStringLiteral("variantId")] = r.variantId;
        row[QStringLiteral("initial")] = r.initial;
        row[QStringLiteral("title")] = r.title;
        row[QStringLiteral("variantName")] = r.variantName;
        row[QStringLiteral("price")] = r.price;
        list.push_back(row);
    }
    return list;
}

// Has to follow each change of the bill's results, and of the language: m_resultRows is given
// finished rows, titles and prices included, and does not look into the bill.
void TillModel::resultsUpdated() {
    const bool urdu = m_services.language.code() == QStringLiteral("ur");
    m_resultRows->setRows(resultRowsOf(m_bill.results(), urdu));
    // A highlight belongs to the rows it was moved over.
    setHighlighted(-1);
    Q_EMIT resultsChanged();
}

void TillModel::addResult(int index) {
    // While a save runs the search stays as typed, to be added once the bill is stored.
    if (m_bill.saving()) return;
    if (index < 0 || static_cast<std::size_t>(index) >= m_bill.results().size()) return;
    addSearchResult(m_bill.results()[static_cast<std::size_t>(index)], false);
}

// Goods already on the bill go to their existing line, others to a new one at the end. Either way
// the line becomes the selected one. keepQuery is true for a scan, which must not wipe out what is
// being typed in the search box.
void TillModel::addSearchResult(const SearchResult& found, bool keepQuery) {
    const SearchResult result = found;  // the results are replaced below
    int row = 0;
    if (const auto existing = m_bill.lineOf(result.variantId)) {
        row = static_cast<int>(*existing);
        m_bill.addResult(result);
        m_lines->lineChanged(row);
    } else {
        // Taken before the bill grows: with three lines, 0 to 2, the new one is row 3, which is
        // what insertLine has to announce.
        row = lineCount();
        m_lines->insertLine(row, [&] { m_bill.addResult(result); });
    }
    // The bill emptied its search; a scan gives the box its text and results back.
    if (keepQuery)
        runSearch();
    else
        m_query.clear();
    Q_EMIT queryChanged();
    setNotFound(QString());
    resultsUpdated();
    // Comes after the insertion, because setSelectedLine turns a row at or past lineCount() into
    // -1.
    setSelectedLine(row);
    Q_EMIT totalsChanged();
    Q_EMIT searchFocusRequested();
}

// Returns true only if goods were added. A highlighted result wins; without one, enterChoice
// decides from the results and the text. If it picks none, nothing changes and the results stay
// open for a choice by hand.
bool TillModel::enter() {
    if (m_bill.saving()) return false;
    // A search that failed left older results: they are not this text's.
    if (m_query.toStdString() != m_bill.searchText() || !m_bill.resultsCurrent()) return false;
    const auto& results = m_bill.results();
    if (m_highlighted >= 0 && static_cast<std::size_t>(m_highlighted) < results.size()) {
        addResult(m_highlighted);
        return true;
    }
    if (results.empty()) {
        // Goods just pulled may be on their way into the catalogue: the Enter waits for them.
        if (m_catalogueLoading) {
            m_enterWaiting = true;
            return false;
        }
        setNotFound(m_query.trimmed());
        return false;
    }
    const SearchResult* chosen = enterChoice(results, m_bill.searchText());
    if (!chosen) return false;
    addSearchResult(*chosen, false);
    return true;
}

// Looks the code up by itself, apart from the search box. False covers an empty code, a failure
// and an unknown code, but also a code set aside until the catalogue job ends, which may still be
// added later by actOnWaiting.
bool TillModel::scan(const QString& code) {
    const QString typed = code.trimmed();
    if (typed.isEmpty()) return false;
    std::optional<SearchResult> found;
    try {
        found = m_bill.scanned(typed.toStdString(), *catalogue());
    } catch (...) {
        showFailure(std::current_exception());
        return false;
    }
    if (!found) {
        if (m_catalogueLoading) {
            m_scanWaiting = typed;  // scanned again once the catalogue has taken in the pull
            return false;
        }
        setNotFound(typed);
        Q_EMIT searchFocusRequested();
        return false;
    }
    addSearchResult(*found, true);
    return true;
}

// An empty text means that there is no message; the signal is sent only on a real change.
void TillModel::setNotFound(const QString& text) {
    if (text == m_notFound) return;
    m_notFound = text;
    Q_EMIT notFoundChanged();
}

void TillModel::setHighlighted(int index) {
    if (index == m_highlighted) return;
    m_highlighted = index;
    Q_EMIT highlightedChanged();
}

void TillModel::moveHighlight(int step) {
    const int count = static_cast<int>(m_bill.results().size());
    if (count == 0 || step == 0) return;
    // From none, Down goes to the first result and Up to the last.
    const int next = m_highlighted < 0 ? (step > 0 ? 0 : count - 1) : m_highlighted + step;
    // The highlight stops at the ends and does not wrap. With five results, Down from 4 gives 5
    // and is held at 4, and Up from 0 gives -1 and is held at 0. The early return for no results
    // keeps the upper bound from falling below the lower one.
    setHighlighted(std::clamp(next, 0, count - 1));
}

// ---- lines ----

void TillModel::removeLine(int row) {
    if (m_bill.saving() || row < 0 || row >= lineCount()) return;
    // The selection is put right after the line is gone, against the new count. With three lines
    // and row 2 selected, removing row 2 selects min(2, 1) = 1, while removing row 0 moves the
    // selection from 2 to 1. Removing the only line gives min(0, -1) = -1, no selection.
    m_lines->removeLine(row, [&] { m_bill.removeLine(static_cast<std::size_t>(row)); });
    // The line that takes a removed selected line's place is selected, else the new last.
    if (m_selectedLine == row)
        setSelectedLine(std::min(row, lineCount() - 1));
    else if (m_selectedLine > row)
        setSelectedLine(m_selectedLine - 1);
    Q_EMIT totalsChanged();
}

// The text goes to the bill as typed, without a check here; a field that is not a number shows
// through the line's marks. The bill must change before lineChanged, because the model reads the
// bill when the view asks again. Price and discount below follow the same order.
void TillModel::setLineQuantity(int row, const QString& text) {
    if (row < 0 || row >= lineCount()) return;
    m_bill.setQuantity(static_cast<std::size_t>(row), text.toStdString());
    m_lines->lineChanged(row);
    setSelectedLine(row);
    Q_EMIT totalsChanged();
}

void TillModel::setLinePrice(int row, const QString& text) {
    if (row < 0 || row >= lineCount()) return;
    m_bill.setUnitPrice(static_cast<std::size_t>(row), text.toStdString());
    m_lines->lineChanged(row);
    setSelectedLine(row);
    Q_EMIT totalsChanged();
}

void TillModel::setLineDiscount(int row, const QString& text) {
    if (row < 0 || row >= lineCount()) return;
    m_bill.setDiscount(static_cast<std::size_t>(row), text.toStdString());
    m_lines->lineChanged(row);
    setSelectedLine(row);
    Q_EMIT totalsChanged();
}

void TillModel::setSelectedLine(int row) {
    // A row outside the lines counts as no selection, so callers may pass a row that no longer
    // exists.
    if (row < -1 || row >= lineCount()) row = -1;
    if (row == m_selectedLine) return;
    m_selectedLine = row;
    Q_EMIT selectedLineChanged();
}

void TillModel::selectLine(int step) {
    const int count = lineCount();
    if (count == 0 || step == 0) return;
    // Moves as moveHighlight does: with three lines and none selected, a step of 1 selects row 0
    // and a step of -1 selects row 2; further steps stop at the ends.
    const int next = m_selectedLine < 0 ? (step > 0 ? 0 : count - 1) : m_selectedLine + step;
    setSelectedLine(std::clamp(next, 0, count - 1));
}

void TillModel::stepSelectedQuantity(int step) {
    if (m_selectedLine < 0 || m_selectedLine >= lineCount()) return;
    // When stepQuantity returns false the method ends without a signal, so the line is not redrawn
    // and the draft is not written.
    if (!m_bill.stepQuantity(static_cast<std::size_t>(m_selectedLine), step)) return;
    m_lines->lineChanged(m_selectedLine);
    Q_EMIT totalsChanged();
}

// With nothing selected this passes -1, which removeLine turns away.
void TillModel::removeSelectedLine() { removeLine(m_selectedLine); }

// ---- customer, payment, amounts ----

QVariantList TillModel::customerMatches(const QString& typed) const {
    QVariantList list;
    const QVariantList labels = customers();
    // Index 0 stands for no customer, and the customer at position i has index i + 1, the same
    // count as in customerIndex(). The row for no customer is offered only while nothing is typed.
    if (typed.trimmed().isEmpty()) list.append(QVariantMap{{QStringLiteral("index"), 0}});
    for (std::size_t i : matchCustomers(m_bill.customers(), typed.toStdString())) {
        QVariantMap row;
        row[QStringLiteral("index")] = static_cast<int>(i) + 1;
        // matchCustomers gives positions in the bill's customer list, and customers() builds one
        // label for each entry in that order, so i fits both.
        const QVariantMap entry = labels.at(static_cast<int>(i)).toMap();
        row[QStringLiteral("label")] = entry.value(QStringLiteral("label"));
        row[QStringLiteral("credit")] = entry.value(QStringLiteral("credit"));
        list.append(row);
    }
    return list;
}

void TillModel::readCustomerCredit() {
    try {
        // The picker reads it when its list opens.
        m_customerCredit = creditByCustomer(m_services.store);
    } catch (const std::exception&) {
        // The credit beside the names stays as it was; the bill is saved.
    }
}

QVariantList TillModel::customers() const {
    QVariantList list;
    for (const CustomerEntry& c : m_bill.customers()) {
        QVariantMap row;
        row[QStringLiteral("id")] = qs(c.id);
        // The name isolated in its own direction, so an Urdu name and a phone number keep
        // their order in either language.
        CustomerEntry shown = c;
        // The marks go into a copy, because label() builds its text from the entry and the bill's
        // own name has to stay without them.
        shown.name = "\u2068" + c.name + "\u2069";
        row[QStringLiteral("label")] = qs(shown.label());
        const auto credit = m_customerCredit.find(c.id);
        // A customer without an entry and one whose credit is 0 both get an empty text, so no zero
        // appears beside the name.
        row[QStringLiteral("credit")] = credit == m_customerCredit.end() || credit->second == 0
                                            ? QString()
                                            : qs(formatAmount(credit->second));
        list.push_back(row);
    }
    return list;
}

QVariantList TillModel::paymentMethods() const {
    QVariantList list;
    for (const PaymentMethodEntry& m : m_bill.paymentMethods()) {
        QVariantMap row;
        row[QStringLiteral("id")] = qs(m.id);
        row[QStringLiteral("name")] = m_services.language.tr(qs(m.name));
        list.push_back(row);
    }
    return list;
}

QString TillModel::customerId() const {
    return m_bill.customerId() ? qs(*m_bill.customerId()) : QString();
}

void TillModel::setCustomerId(const QString& id) {
    if (id == customerId()) return;
    // An empty id stands for no customer, the same way customerId() reports it.
    m_bill.setCustomer(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
    // A refused save (credit without a customer) is answered by choosing one: its line goes.
    if (m_saveRefused && !id.isEmpty()) {
        m_saveRefused = false;
        Q_EMIT failureCleared();
    }
    Q_EMIT customerChanged();
}

// Counts with the row for no customer in front, so the customer at list[2] gives 3. An id that is
// missing from the list gives 0 as well, although customerId() still returns it.
int TillModel::customerIndex() const {
    if (!m_bill.customerId()) return 0;
    const auto& list = m_bill.customers();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == *m_bill.customerId()) return static_cast<int>(i) + 1;
    return 0;
}

QString TillModel::paymentMethodId() const {
    return m_bill.paymentMethodId() ? qs(*m_bill.paymentMethodId()) : QString();
}

void TillModel::setPaymentMethodId(const QString& id) {
    if (id == paymentMethodId()) return;
    m_bill.setPaymentMethod(id.isEmpty() ? std::nullopt
                                         : std::optional<std::string>(id.toStdString()));
    Q_EMIT paymentMethodChanged();
}

// Here no extra row comes first: the result is the position in the list itself, and -1 means that
// no method is chosen or the chosen one is not listed.
int TillModel::paymentMethodIndex() const {
    if (!m_bill.paymentMethodId()) return -1;
    const auto& list = m_bill.paymentMethods();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == *m_bill.paymentMethodId()) return static_cast<int>(i);
    return -1;
}

QString TillModel::billDiscount() const { return qs(m_bill.billDiscount()); }

void TillModel::setBillDiscount(const QString& text) {
    // Text that is already there ends here, so a field writing back the value it was just given
    // sets off no further signals and no write.
    if (text == billDiscount()) return;
    m_bill.setBillDiscount(text.toStdString());
    Q_EMIT billDiscountChanged();
    Q_EMIT totalsChanged();
}

QString TillModel::received() const { return qs(m_bill.received()); }

void TillModel::setReceived(const QString& text) {
    if (text == received()) return;
    m_bill.setReceived(text.toStdString());
    Q_EMIT receivedChanged();
    Q_EMIT totalsChanged();
}

QString TillModel::total() const { return qs(formatAmount(m_bill.totals().grandTotal)); }
QString TillModel::itemCount() const { return qs(m_bill.itemCount()); }
// When the bill has no amount to give, change and credit both show a formatted 0 instead of an
// empty text.
QString TillModel::change() const { return qs(formatAmount(m_bill.changeDue().value_or(0))); }
QString TillModel::credit() const { return qs(formatAmount(m_bill.creditLeft().value_or(0))); }

// An empty text means that the bill names no reason against saving. The reason is translated on
// each call, so a change of language needs only a new read.
QString TillModel::saveRefusal() const {
    const auto refusal = m_bill.saveRefusal();
    return refusal ? m_services.language.tr(qs(*refusal)) : QString();
}

QString TillModel::lastBillNumber() const {
    return m_bill.lastBill() ? qs(m_bill.lastBill()->value("number", std::string())) : QString();
}

QString TillModel::lastBillTotal() const {
    if (!m_bill.lastBill()) return {};
    return qs(formatAmount(m_bill.lastBill()->value("grand_total", Json())));
}

void TillModel::setLastBill(const Json& sale) {
    m_bill.setLastBill(sale);
    Q_EMIT lastBillChanged();
}

// ---- the whole bill by keyboard ----

QString TillModel::escape() {
    // One press undoes one thing. The first empties the search and returns "search"; with the
    // search empty, "clear" reports that the bill holds something to clear, and an empty text that
    // nothing is left. The bill itself is not touched here; clearBill() does that.
    if (!m_query.isEmpty()) {
        setQuery(QString());
        Q_EMIT searchFocusRequested();
        return QStringLiteral("search");
    }
    setNotFound(QString());
    return m_bill.hasAnythingToClear() ? QStringLiteral("clear") : QString();
}

void TillModel::clearBill() {
    // The bill is emptied before the signals go out, so whoever reads it on a signal finds the new
    // state. Through keepBills the same signals write the emptied draft.
    m_lines->reset([&] { m_bill.clear(); });
    setSelectedLine(-1);
    setNotFound(QString());
    Q_EMIT customerChanged();
    Q_EMIT billDiscountChanged();
    Q_EMIT receivedChanged();
    Q_EMIT otherPaymentsChanged();
    Q_EMIT totalsChanged();
    Q_EMIT searchFocusRequested();
}

void TillModel::saveByKey(bool print) {
    // Neither call passes a confirmation, so a bill with a line at 0 asks first when saved by key
    // too.
    if (print) {
        saveAndPrint();
    } else {
        save();
    }
}

void TillModel::setScanGapMs(int ms) {
    const int clamped = ScanDetector(ms).maxGapMs();
    // Compared after the bounds are applied: a number that ends up as the present gap writes no
    // preference and sends no signal.
    if (clamped == m_scanGapMs) return;
    m_scanGapMs = clamped;
    m_services.preferences.setValue(kScanGapKey, QString::number(clamped));
    Q_EMIT scanGapMsChanged();
}

// ---- saving ----

bool TillModel::save(bool zeroLinesConfirmed) {
    // The confirmation of a line at 0 carries on the save that asked for it.
    return saveBill(zeroLinesConfirmed && m_printAsked, zeroLinesConfirmed);
}

bool TillModel::saveAndPrint(bool zeroLinesConfirmed) { return saveBill(true, zeroLinesConfirmed); }

// True means that the store job has started, not that the sale is stored; the outcome comes later
// as saved() or failed(). False covers a save already running, a question put to the cashier and a
// refusal by the bill.
bool TillModel::saveBill(bool print, bool zeroLinesConfirmed) {
    if (m_bill.saving()) return false;
    // save() has read this flag before the call. Save and print with a line at 0 sets it below,
    // the confirmed save() then passes print as true, and clearing it here keeps a later plain
    // save from printing.
    m_printAsked = false;
    if (!zeroLinesConfirmed && m_bill.asksBeforeSaving()) {
        m_printAsked = print;
        Q_EMIT zeroLinesConfirmationRequested();
        return false;
    }
    Q_EMIT failureCleared();
    m_saveRefused = false;
    // The bill stays on screen, and takes no edits, until the sale is stored or refused.
    SaleRequest request;
    try {
        request = m_bill.beginSave();
    } catch (...) {
        showFailure(std::current_exception());
        // Set only for a refusal by beginSave. A failure of the store job leaves it false, so
        // choosing a customer does not take that message away.
        m_saveRefused = true;
        return false;
    }
    Q_EMIT savingChanged();
    const std::string path = m_services.storePath.toStdString();
    const std::optional<Tender> tender = tenderOf(m_bill);  // kept for the receipt only
    std::optional<CashierMark> cashier;
    // Asked now, on this thread, so the sale carries the cashier at the moment of saving even if
    // that changes while the job runs. An unset callback leaves the mark empty.
    if (m_services.cashier) cashier = m_services.cashier();
    m_services.jobs.runStoreWrite(
        this,
        [path, request = std::move(request), cashier = std::move(cashier)] {
            // Another program holding the store is told within seconds, not after 15.
            auto store = LocalStore::open(path, kInteractiveBusyTimeout);
            return recordSaleBy(*store, request, cashier);
        },
        [this, print, tender](Json sale) {
            m_lines->reset([&] { m_bill.finishSave(std::move(sale)); });
            // Read back from the bill because finishSave has taken the sale over. It is a copy,
            // since a last bill announced by the receipt printer replaces the bill's own, and
            // billSaved still needs this one at the end.
            const Json stored = *m_bill.lastBill();
            m_services.receipt.setLastBill(stored);  // the receipt prints the strip's bill
            Q_EMIT customerChanged();
            Q_EMIT billDiscountChanged();
            Q_EMIT receivedChanged();
            Q_EMIT totalsChanged();
            Q_EMIT otherPaymentsChanged();
            Q_EMIT lastBillChanged();
            Q_EMIT savingChanged();
            readCustomerCredit();
            Q_EMIT saved();
            // The drawer and the receipt come after the bill is stored, and cannot undo it.
            m_services.receipt.billSaved(stored, print, tender);
        },
        [this](std::exception_ptr error) {
            // Ends the saving state before the signals, so the view finds the bill open to edits
            // again when it reads it.
            m_bill.abandonSave();
            Q_EMIT savingChanged();
            showFailure(std::move(error));
        });
    return true;
}

bool TillModel::createCustomer(const QString& name, const QString& phone) {
    // A name of spaces alone is no name: such a customer could not be told apart.
    if (name.trimmed().isEmpty()) return false;
    try {
        const NewCustomer c = quendrix::createCustomer(
            m_services.store, name.toStdString(),
            phone.trimmed().isEmpty() ? std::nullopt
                                      : std::optional<std::string>(phone.toStdString()));
        // The lists are read again before the new customer is chosen; otherwise the id would not
        // be among them and customerIndex() would give 0, the row for no customer.
        quendrix::refreshTillLists(m_services.store, m_bill);
        m_bill.setCustomer(c.id);
        Q_EMIT listsChanged();
        Q_EMIT customerChanged();
        Q_EMIT paymentMethodChanged();
        Q_EMIT customerCreated();
        return true;
    } catch (...) {
        showFailure(std::current_exception());
        return false;
    }
}

void TillModel::printLastBill() {
    // Does nothing until there is a last bill, which comes from a save here or from a print on
    // another screen through the constructor's connection.
    if (m_bill.lastBill()) m_services.receipt.printBill(*m_bill.lastBill());
}

}  // namespace quendrix
