/*
 * Pages through stored bills by search text, day and offset, and formats the page read for the
 * list. Every change of search, day or page sets its member and then calls readPage, which alone
 * queries the store and replaces m_records. The getters and the row methods work from that last
 * page, so a row number is only good until the next billsChanged. loadBillsList also sends opened,
 * but only after a successful read.
 */
#include "app/screens/bills/bills_model.h"

#include <QDateTime>
#include <QVariantMap>

#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "app/models/receipt_printer.h"
#include "core/dashboard/bills_search.h"
#include "core/platform/local_time.h"
#include "core/sales/bills.h"
#include "core/sales/money.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"

namespace quendrix {
BillsModel::BillsModel(LocalStore& store, Language* language, ReceiptPrinter* printer,
                       QObject* parent)
    : QObject(parent), m_store(store), m_language(language), m_printer(printer) {
    // Times follow the chosen locale: redraw them when the language changes.
    if (m_language) connect(m_language, &Language::changed, this, &BillsModel::billsChanged);
}

QString BillsModel::tr(const QString& urdu) const {
    return m_language ? m_language->tr(urdu) : urdu;
}

QString BillsModel::locale() const {
    return m_language ? m_language->locale() : QStringLiteral("ur-PK");
}

// The page is read into a local first, so a failure leaves the shown bills and m_more as they were
// and sends failed in place of billsChanged.
bool BillsModel::readPage() {
    BillsQuery query;
    query.search = m_search.toStdString();
    // Index 0 sets no day. Index 1 adds 0 days, which is today, and index 7 adds -6, matching the
    // order of days().
    if (m_dayIndex > 0)
        query.day =
            localDay(QDateTime::currentDateTime().addDays(1 - m_dayIndex).toMSecsSinceEpoch());
    query.offset = m_offset;
    BillsPage page;
    try {
        page = findBills(m_store, query);
    } catch (...) {
        Q_EMIT failed(std::current_exception());
        return false;
    }
    m_records = std::move(page.bills);
    m_more = page.more;
    Q_EMIT billsChanged();
    return true;
}

void BillsModel::loadBillsList() {
    // Opening starts at the first page but keeps the search and day chosen before.
    m_offset = 0;
    if (readPage()) Q_EMIT opened();
}

void BillsModel::setSearch(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    // The old offset belongs to another result and could lie past the end of the new one.
    m_offset = 0;
    readPage();
}

QStringList BillsModel::days() const {
    const QString locale = this->locale();
    QStringList list{tr(QStringLiteral("تمام دن"))};
    const QDateTime now = QDateTime::currentDateTime();
    // Seven entries after "all days" make the valid indexes 0 to 7, the range setDayIndex accepts.
    // Change them together with the day sum in readPage.
    for (int i = 0; i < 7; ++i) list.push_back(home::formatLongDate(now.addDays(-i), locale));
    return list;
}

void BillsModel::setDayIndex(int index) {
    if (index < 0 || index > 7 || index == m_dayIndex) return;
    m_dayIndex = index;
    m_offset = 0;
    readPage();
}

void BillsModel::nextPage() {
    if (!m_more) return;
    m_offset += kBillsListSize;
    readPage();
}

void BillsModel::previousPage() {
    if (m_offset == 0) return;
    // The offset is unsigned, so taking off more than it holds would wrap to a huge number. With
    // pages of 100, 200 becomes 100, and an offset of 40 would become 0.
    m_offset -= std::min(m_offset, kBillsListSize);
    readPage();
}

QString BillsModel::billId(int row) const {
    // A row outside the page gives an empty id.
    if (row < 0 || row >= count()) return {};
    return QString::fromStdString(keyText(field(m_records[static_cast<std::size_t>(row)], "id")));
}

QVariantList BillsModel::bills() const {
    QVariantList out;
    const QString locale = this->locale();
    for (const Json& sale : m_records) {
        QVariantMap row;
        row[QStringLiteral("id")] = QString::fromStdString(keyText(field(sale, "id")));
        row[QStringLiteral("number")] = QString::fromStdString(jsonText(sale, "number"));
        const auto at = readStoredTime(field(sale, "sold_at"));
        row[QStringLiteral("time")] =
            at ? home::formatDateTime(home::localDateTime(*at), locale) : QString();
        // The sign comes from listedSign and is put before the formatted amount, so the stored
        // grand_total is shown as it is.
        row[QStringLiteral("total")] = QString::fromStdString(
            std::string(listedSign(sale)) + formatAmount(field(sale, "grand_total")));
        row[QStringLiteral("isReturn")] = isReturnSale(sale);
        row[QStringLiteral("due")] = QString::fromStdString(formatAmount(field(sale, "due_total")));
        // The page gets a plain flag and need not read the formatted text. A due that is not a
        // number counts as 0.
        row[QStringLiteral("dueNonZero")] = jsonNumber(field(sale, "due_total")).value_or(0) != 0;
        out.push_back(row);
    }
    return out;
}

void BillsModel::printBill(int row) {
    if (row < 0 || row >= count()) return;
    // The list holds each bill's brief; the receipt prints the whole record.
    const Json& bill = m_records[static_cast<std::size_t>(row)];
    if (m_printer) m_printer->printBillById(QString::fromStdString(keyText(field(bill, "id"))));
}

}  // namespace quendrix
