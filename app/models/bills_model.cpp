/*
 * Reads the latest bills from the store into m_records and turns them into display rows for the
 * screen. The rows are built afresh on each read of the property, so a language change needs only
 * billsChanged, not another read of the store. Rows keep the order of m_records, which lets
 * printBill take a row number as an index.
 */
#include "app/models/bills_model.h"

#include <QVariantMap>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "app/models/receipt_printer.h"
#include "core/dashboard/stored_time.h"
#include "core/sales/bills.h"
#include "core/sales/field_values.h"
#include "core/sales/money.h"

namespace quendrix {
namespace {

const Json& field(const Json& record, const char* name) {
    // Static, so the reference returned for a missing field stays valid after the call.
    static const Json kNull;
    auto it = record.find(name);
    return it == record.end() ? kNull : *it;
}

}  // namespace

BillsModel::BillsModel(AppController& app, QObject* parent) : QObject(parent), m_app(app) {
    // Times follow the chosen locale: redraw them when the language changes.
    if (Language* language = m_app.language()) {
        connect(language, &Language::changed, this, &BillsModel::billsChanged);
    }
}

void BillsModel::loadBillsList() {
    std::vector<Json> records;
    try {
        records = latestBills(m_app.store());
    } catch (const std::exception& e) {
        m_app.setError(QString::fromUtf8(e.what()));
        return;
    }
    // Replaced only after a complete read, so a failure leaves the earlier list in place. The
    // screen changes last, with the new rows already there.
    m_records = std::move(records);
    Q_EMIT billsChanged();
    m_app.setScreen(QStringLiteral("bills"));
}

QVariantList BillsModel::bills() const {
    QVariantList out;
    const QString locale = m_app.language() ? m_app.language()->locale() : QStringLiteral("ur-PK");
    for (const Json& sale : m_records) {
        QVariantMap row;
        row[QStringLiteral("id")] = QString::fromStdString(keyText(field(sale, "id")));
        row[QStringLiteral("number")] = QString::fromStdString(jsonText(sale, "number"));
        // A time that cannot be read gives an empty text; the bill is still listed.
        const auto at = readStoredTime(field(sale, "sold_at"));
        row[QStringLiteral("time")] =
            at ? home::formatDateTime(home::localDateTime(*at), locale) : QString();
        row[QStringLiteral("total")] = QString::fromStdString(
            std::string(listedSign(sale)) + formatAmount(field(sale, "grand_total")));
        row[QStringLiteral("isReturn")] = isReturnSale(sale);
        row[QStringLiteral("due")] = QString::fromStdString(formatAmount(field(sale, "due_total")));
        // Decided from the number, not the formatted text; a due that is no number counts as zero.
        row[QStringLiteral("dueNonZero")] = jsonNumber(field(sale, "due_total")).value_or(0) != 0;
        out.push_back(row);
    }
    return out;
}

void BillsModel::printBill(int row) {
    if (row < 0 || row >= count()) return;
    m_app.receipt()->printBill(m_records[static_cast<std::size_t>(row)]);
}

}  // namespace quendrix
