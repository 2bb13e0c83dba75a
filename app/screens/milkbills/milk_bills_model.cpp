/*
 * Holds one month's bills in memory and derives what the screen shows from them: the totals list,
 * the chosen customer's bill, and its printed or PDF slip. load fills the vector; the month setter
 * and a language change lead back to it. The choice is kept as a customer id and looked up again
 * on each use, so it survives a reload that still contains that customer. Results and failures
 * leave as signals.
 */
#include "app/screens/milkbills/milk_bills_model.h"

#include <QDate>
#include <QRegularExpression>

#include "app/controller/language.h"
#include "app/models/milk_slip_text.h"
#include "app/models/receipt_printer.h"
#include "core/milk/milk_slips.h"
#include "core/sales/money.h"

namespace quendrix {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString optionalText(const std::optional<std::string>& s) { return s ? qs(*s) : QString(); }

}  // namespace

MilkBillsModel::MilkBillsModel(LocalStore& store, Language& language, ReceiptPrinter& printer,
                               QObject* parent)
    : QObject(parent),
      m_store(store),
      m_language(language),
      m_printer(printer),
      m_month(QDate::currentDate().toString(QStringLiteral("yyyy-MM"))) {
    // Names sort by the language's collation and the bill's texts follow it.
    connect(&m_language, &Language::changed, this, [this] {
        // With no bills held there is nothing to sort or word again.
        if (!m_bills.empty()) load();
    });
}

void MilkBillsModel::load() {
    try {
        // The assignment happens only once the call has returned, so a throw leaves the earlier
        // bills in place.
        m_bills =
            monthlyMilkBills(m_store, m_month.toStdString(), m_language.locale().toStdString());
    } catch (...) {
        Q_EMIT readFailed(std::current_exception());
        return;
    }
    // Runs after the new bills are in: a customer who still has a bill stays chosen, otherwise the
    // first one is taken, or none when the month is empty.
    if (!chosen()) m_customerId = m_bills.empty() ? QString() : qs(m_bills.front().customerId);
    Q_EMIT billsChanged();
    // Sent even if the id stayed the same, since the bill behind it may have changed.
    Q_EMIT billChanged();
}

void MilkBillsModel::setMonth(const QString& month) {
    if (month == m_month) return;
    // Checked before anything is stored, so m_month stays a real month for load, shiftMonth and
    // the file names.
    if (!isMonthText(month.toStdString())) {
        Q_EMIT refused(QStringLiteral("مہینہ YYYY-MM لکھیں"));
        return;
    }
    m_month = month;
    Q_EMIT monthChanged();
    load();
}

void MilkBillsModel::shiftMonth(int step) {
    // Day 01 exists in every month, so adding months never has to shorten a date, and years roll
    // over: 2024-12 with step 1 gives 2025-01.
    const QDate first =
        QDate::fromString(m_month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid()) return;
    setMonth(first.addMonths(step).toString(QStringLiteral("yyyy-MM")));
}

QVariantList MilkBillsModel::totals() const {
    QVariantList list;
    for (const MilkMonthBill& b : m_bills) {
        list.append(QVariantMap{{QStringLiteral("customerId"), qs(b.customerId)},
                                {QStringLiteral("customer"), qs(b.customer)},
                                {QStringLiteral("quantityText"), qs(formatQuantity(b.quantity))},
                                {QStringLiteral("amountText"), qs(formatAmount(b.amount))},
                                {QStringLiteral("noRate"), b.linesWithoutRate}});
    }
    return list;
}

// The id is not checked against the bills: an unknown one gives an empty bill until the next load
// picks the first customer.
void MilkBillsModel::setCustomerId(const QString& id) {
    if (id == m_customerId) return;
    m_customerId = id;
    Q_EMIT billChanged();
}

// The pointer leads into m_bills and is good only until load replaces the vector, so use it at
// once and don't store it.
const MilkMonthBill* MilkBillsModel::chosen() const {
    for (const MilkMonthBill& b : m_bills) {
        if (qs(b.customerId) == m_customerId) return &b;
    }
    return nullptr;
}

QVariantMap MilkBillsModel::bill() const {
    const MilkMonthBill* b = chosen();
    if (!b) return {};
    QVariantList lines;
    for (const MilkBillLine& l : b->lines) {
        lines.append(QVariantMap{
            {QStringLiteral("day"), qs(l.day)},
            {QStringLiteral("shift"), qs(l.shift)},
            {QStringLiteral("quantityText"), qs(formatQuantity(l.quantity))},
            {QStringLiteral("rateText"), l.rate ? qs(formatAmount(*l.rate)) : QString()},
            {QStringLiteral("amountText"), l.amount ? qs(formatAmount(*l.amount)) : QString()},
            {QStringLiteral("skipped"), l.skipped}});
    }
    return {{QStringLiteral("customer"), qs(b->customer)},
            {QStringLiteral("phone"), optionalText(b->phone)},
            {QStringLiteral("address"), optionalText(b->address)},
            {QStringLiteral("quantityText"), qs(formatQuantity(b->quantity))},
            {QStringLiteral("amountText"), qs(formatAmount(b->amount))},
            {QStringLiteral("noRate"), b->linesWithoutRate},
            {QStringLiteral("lines"), lines}};
}

ReceiptText MilkBillsModel::billText(const MilkMonthBill& bill) const {
    return milkSlipText(monthBillSlip(bill, m_language.code().toStdString()), m_language.rtl());
}

bool MilkBillsModel::writeBillPdf(const QString& path) const {
    const MilkMonthBill* b = chosen();
    // Without a chosen bill the && stops before billText, and no file is written.
    return b && writeReceiptPdf(billText(*b), path);
}

void MilkBillsModel::printBill() {
    if (const MilkMonthBill* b = chosen()) {
        m_printer.printSlip(billText(*b), QStringLiteral("milk-bill-") + m_month);
    }
}

void MilkBillsModel::saveBillPdf() {
    const MilkMonthBill* b = chosen();
    if (!b) return;
    // The id as a file name: only the characters every file system takes.
    const QString id =
        qs(b->customerId).remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    // An id "a/7 b" in 2024-05 gives milk-bill-2024-05-a7b.
    saveSlipPdf(billText(*b), QStringLiteral("milk-bill-%1-%2").arg(m_month, id),
                [this](const QString& urdu, const QString& path, bool failed) {
                    Q_EMIT slipSaved(urdu, path, failed);
                });
}

}  // namespace quendrix
