#include "app/models/till_model.h"

#include <QVariantMap>

#include "app/controller/app_controller.h"
#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/models/receipt_printer.h"
#include "app/models/till_lines_model.h"
#include "app/models/till_results_model.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/customers.h"
#include "core/sales/money.h"

namespace quendrix {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The first character of a name, for the square in front of a result ("?" without one).
QString initialOf(const std::string& name) {
    const QString text = qs(name);
    if (text.isEmpty()) return QStringLiteral("?");
    return text.at(0).isHighSurrogate() && text.size() > 1 ? text.left(2) : text.left(1);
}

}  // namespace

TillModel::TillModel(AppController& app, QObject* parent)
    : QObject(parent),
      m_app(app),
      m_lines(new TillLinesModel(m_bill, this)),
      m_resultRows(new TillResultsModel(this)) {
    if (Language* language = m_app.language()) {
        // Result titles and method names follow the language.
        connect(language, &Language::changed, this, [this] {
            resultsUpdated();
            Q_EMIT listsChanged();
            Q_EMIT customerChanged();
            Q_EMIT paymentMethodChanged();
            Q_EMIT totalsChanged();  // the save refusal's text
        });
    }
}

TillModel::~TillModel() = default;

void TillModel::showError(const std::exception& e) {
    m_app.showError(m_app.textOf(QString::fromUtf8(e.what())));
}

// ---- lookup lists and the catalogue ----

void TillModel::refreshTillLists() {
    try {
        quendrix::refreshTillLists(m_app.store(), m_bill);
        Q_EMIT listsChanged();
        Q_EMIT customerChanged();
        Q_EMIT paymentMethodChanged();
        if (!m_catalogue || catalogMark(m_app.store()) != m_catalogueMark) startCatalogueBuild();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TillModel::startCatalogueBuild() {
    if (m_catalogueLoading) {
        m_catalogueAgain = true;
        return;
    }
    m_catalogueLoading = true;
    const std::string path = m_app.storePath().toStdString();
    m_app.jobs()->run(
        this,
        [path] {
            auto store = LocalStore::open(path);
            return loadCatalogSnapshot(*store);
        },
        [this](CatalogSnapshot snapshot) {
            m_catalogueLoading = false;
            m_catalogue = std::move(snapshot.catalog);
            m_catalogueMark = std::move(snapshot.mark);
            if (m_catalogueAgain) {
                m_catalogueAgain = false;
                startCatalogueBuild();
            }
            if (!m_query.trimmed().isEmpty()) runSearch();  // show the new data
        },
        [this](std::exception_ptr) {
            // The next search builds it on this thread and reports a failure there.
            m_catalogueLoading = false;
            m_catalogueAgain = false;
        });
}

const Catalog* TillModel::catalogue() {
    if (!m_catalogue) {
        CatalogSnapshot snapshot = loadCatalogSnapshot(m_app.store());
        m_catalogue = std::move(snapshot.catalog);
        m_catalogueMark = std::move(snapshot.mark);
    }
    return m_catalogue.get();
}

// ---- search ----

QString TillModel::query() const { return m_query; }

void TillModel::setQuery(const QString& text) {
    if (text == m_query && m_bill.resultsCurrent()) return;
    m_query = text;
    Q_EMIT queryChanged();
    runSearch();
}

void TillModel::runSearch() {
    try {
        const Catalog* catalog = catalogue();
        m_bill.search(m_query.toStdString(), *catalog);
        resultsUpdated();
    } catch (const std::exception& e) {
        showError(e);
    }
}

namespace {

std::vector<TillResultRow> resultRowsOf(const std::vector<SearchResult>& results, bool urdu) {
    std::vector<TillResultRow> rows;
    rows.reserve(results.size());
    for (const SearchResult& r : results) {
        rows.push_back({qs(r.variantId), initialOf(r.productName),
                        qs(urdu && !r.productNameUr.empty() ? r.productNameUr : r.productName),
                        qs(r.variantName), qs(formatAmount(r.unitPrice))});
    }
    return rows;
}

}  // namespace

QVariantList TillModel::results() const {
    const bool urdu = m_app.language() && m_app.language()->code() == QStringLiteral("ur");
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

void TillModel::resultsUpdated() {
    const bool urdu = m_app.language() && m_app.language()->code() == QStringLiteral("ur");
    m_resultRows->setRows(resultRowsOf(m_bill.results(), urdu));
    Q_EMIT resultsChanged();
}

void TillModel::addResult(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_bill.results().size()) return;
    const SearchResult result = m_bill.results()[static_cast<std::size_t>(index)];
    const auto& lines = m_bill.lines();
    const auto existing = std::find_if(lines.begin(), lines.end(), [&](const TillLine& l) {
        return l.variantId == result.variantId;
    });
    if (existing != lines.end()) {
        const int row = static_cast<int>(existing - lines.begin());
        m_bill.addResult(result);
        m_lines->lineChanged(row);
    } else {
        m_lines->insertLine(static_cast<int>(lines.size()), [&] { m_bill.addResult(result); });
    }
    m_query.clear();
    Q_EMIT queryChanged();
    resultsUpdated();
    Q_EMIT totalsChanged();
    Q_EMIT searchFocusRequested();
}

bool TillModel::enter() {
    // A search that failed left older results: they are not this text's.
    if (m_query.toStdString() != m_bill.searchText() || !m_bill.resultsCurrent()) return false;
    const auto& results = m_bill.results();
    if (results.empty()) return false;
    const std::string typed = m_query.trimmed().toStdString();
    if (results.size() != 1 && results.front().barcode != typed) return false;
    addResult(0);
    return true;
}

// ---- lines ----

void TillModel::removeLine(int row) {
    if (row < 0 || row >= lineCount()) return;
    m_lines->removeLine(row, [&] { m_bill.removeLine(static_cast<std::size_t>(row)); });
    Q_EMIT totalsChanged();
}

void TillModel::setLineQuantity(int row, const QString& text) {
    if (row < 0 || row >= lineCount()) return;
    m_bill.setQuantity(static_cast<std::size_t>(row), text.toStdString());
    m_lines->lineChanged(row);
    Q_EMIT totalsChanged();
}

void TillModel::setLinePrice(int row, const QString& text) {
    if (row < 0 || row >= lineCount()) return;
    m_bill.setUnitPrice(static_cast<std::size_t>(row), text.toStdString());
    m_lines->lineChanged(row);
    Q_EMIT totalsChanged();
}

void TillModel::setLineDiscount(int row, const QString& text) {
    if (row < 0 || row >= lineCount()) return;
    m_bill.setDiscount(static_cast<std::size_t>(row), text.toStdString());
    m_lines->lineChanged(row);
    Q_EMIT totalsChanged();
}

// ---- customer, payment, amounts ----

QVariantList TillModel::customers() const {
    QVariantList list;
    for (const CustomerEntry& c : m_bill.customers()) {
        QVariantMap row;
        row[QStringLiteral("id")] = qs(c.id);
        // The name isolated in its own direction, so an Urdu name and a phone number keep
        // their order in either language.
        CustomerEntry shown = c;
        shown.name = "\u2068" + c.name + "\u2069";
        row[QStringLiteral("label")] = qs(shown.label());
        list.push_back(row);
    }
    return list;
}

QVariantList TillModel::paymentMethods() const {
    QVariantList list;
    for (const PaymentMethodEntry& m : m_bill.paymentMethods()) {
        QVariantMap row;
        row[QStringLiteral("id")] = qs(m.id);
        row[QStringLiteral("name")] = m_app.tr(qs(m.name));
        list.push_back(row);
    }
    return list;
}

QString TillModel::customerId() const {
    return m_bill.customerId() ? qs(*m_bill.customerId()) : QString();
}

void TillModel::setCustomerId(const QString& id) {
    if (id == customerId()) return;
    m_bill.setCustomer(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
    // A refused save (credit without a customer) is answered by choosing one: its line goes.
    if (m_saveRefused && !id.isEmpty()) {
        m_saveRefused = false;
        m_app.setError(QString());
    }
    Q_EMIT customerChanged();
}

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

int TillModel::paymentMethodIndex() const {
    if (!m_bill.paymentMethodId()) return -1;
    const auto& list = m_bill.paymentMethods();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == *m_bill.paymentMethodId()) return static_cast<int>(i);
    return -1;
}

QString TillModel::billDiscount() const { return qs(m_bill.billDiscount()); }

void TillModel::setBillDiscount(const QString& text) {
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
bool TillModel::showChange() const { return m_bill.change() > 0; }
QString TillModel::change() const { return qs(formatAmount(m_bill.change())); }
bool TillModel::showCredit() const { return m_bill.credit().has_value(); }
QString TillModel::credit() const { return qs(formatAmount(m_bill.credit().value_or(0))); }

QString TillModel::saveRefusal() const {
    const auto refusal = m_bill.saveRefusal();
    return refusal ? m_app.tr(qs(*refusal)) : QString();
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

// ---- saving ----

bool TillModel::save(bool zeroLinesConfirmed) {
    if (m_saving) return false;
    if (!zeroLinesConfirmed && m_bill.canSave() && m_bill.hasZeroLine()) {
        Q_EMIT zeroLinesConfirmationRequested();
        return false;
    }
    m_saving = true;
    Q_EMIT savingChanged();
    m_app.setError(QString());
    m_saveRefused = false;
    bool ok = false;
    try {
        Json sale;
        // The bill is cleared only once the sale is stored; a refusal leaves it as it was.
        m_lines->reset([&] { sale = m_bill.save(m_app.store()); });
        m_app.receipt()->setLastBill(sale);  // the receipt prints what the strip shows
        ok = true;
        Q_EMIT customerChanged();
        Q_EMIT billDiscountChanged();
        Q_EMIT receivedChanged();
        Q_EMIT totalsChanged();
        Q_EMIT lastBillChanged();
    } catch (const std::exception& e) {
        showError(e);
        m_saveRefused = true;
    }
    m_saving = false;
    Q_EMIT savingChanged();
    if (ok) {
        Q_EMIT saved();
        m_app.afterSave();
    }
    return ok;
}

bool TillModel::createCustomer(const QString& name, const QString& phone) {
    // A name of spaces alone is no name: such a customer could not be told apart.
    if (name.trimmed().isEmpty()) return false;
    try {
        const NewCustomer c = quendrix::createCustomer(
            m_app.store(), name.toStdString(),
            phone.trimmed().isEmpty() ? std::nullopt
                                      : std::optional<std::string>(phone.toStdString()));
        quendrix::refreshTillLists(m_app.store(), m_bill);
        m_bill.setCustomer(c.id);
        Q_EMIT listsChanged();
        Q_EMIT customerChanged();
        Q_EMIT paymentMethodChanged();
        m_app.refreshStatus();
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

void TillModel::printLastBill() {
    if (m_bill.lastBill()) m_app.receipt()->printBill(*m_bill.lastBill());
}

}  // namespace quendrix
