/*
 * Keeps a copy of the stored shifts, split into the open one and the closed ones, and turns the
 * chosen one into text for the page and the printer. Opening and closing write through the core
 * functions first, and load() then rereads the store so that the members follow what was saved.
 * The report's rows, total and printed text all go through shown() and slipOf() and are built
 * afresh on each call. The changed() signal tells the page to read them again.
 */
#include "app/screens/shift/shift_model.h"

#include <QVariantMap>

#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "app/models/milk_slip_text.h"
#include "app/models/receipt_printer.h"
#include "core/sales/bills.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/money.h"

namespace quendrix {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The sign is taken off before formatting and put back in front, so -250 becomes "-" followed by
// the text for 250.
QString amountText(double value) {
    return (value < 0 ? QStringLiteral("-") : QString()) +
           qs(formatAmount(value < 0 ? -value : value));
}

}  // namespace

ShiftModel::ShiftModel(LocalStore& store, Language& language, ReceiptPrinter& printer,
                       QObject* parent)
    : QObject(parent), m_store(store), m_language(language), m_printer(printer) {
    // A new language alters no shift, but times and slip labels are written in it when read, so
    // the page must read them again.
    connect(&m_language, &Language::changed, this, &ShiftModel::changed);
    load();
}

void ShiftModel::load() {
    try {
        std::vector<Shift> shifts = readShifts(m_store);
        m_open.reset();
        // Only the last shift is tested, so this relies on readShifts putting an open one at the
        // end. With A and B closed and C open, C moves to m_open and A and B stay for m_closed.
        if (!shifts.empty() && shifts.back().open()) {
            m_open = std::move(shifts.back());
            shifts.pop_back();
            m_open->figures = shiftFigures(m_store, m_open->openedAt, std::nullopt);
        }
        m_closed = std::move(shifts);
    } catch (const std::exception& e) {
        Q_EMIT failed(QString::fromUtf8(e.what()));
    }
    // A chosen id that is no longer among the closed shifts falls back to the open one. If none is
    // open either, the second test picks the latest closed shift, so a report is missing only when
    // there are no shifts.
    if (!shown()) m_shownId.clear();
    if (!shown() && !m_closed.empty()) m_shownId = qs(m_closed.back().id);
    Q_EMIT changed();
}

bool ShiftModel::openShift(const QString& typedCash) {
    try {
        // The namespace is spelled out because the member of the same name hides the core function
        // here.
        quendrix::openShift(m_store, typedCash.toStdString());
    } catch (const std::exception& e) {
        Q_EMIT failed(QString::fromUtf8(e.what()));
        return false;
    }
    m_shownId.clear();
    load();
    Q_EMIT noted(QStringLiteral("شفٹ کھل گئی"));
    return true;
}

bool ShiftModel::closeShift(const QString& typedCounted) {
    try {
        // The id is kept before load(), which brings the shift into m_closed; from then on shown()
        // can find it.
        const Shift closed = quendrix::closeShift(m_store, typedCounted.toStdString());
        m_shownId = qs(closed.id);
    } catch (const std::exception& e) {
        Q_EMIT failed(QString::fromUtf8(e.what()));
        return false;
    }
    load();
    Q_EMIT noted(QStringLiteral("شفٹ بند ہو گئی"));
    return true;
}

void ShiftModel::showShift(const QString& id) {
    m_shownId = id;
    if (!shown()) m_shownId.clear();
    Q_EMIT changed();
}

// The pointer leads into m_open or m_closed, so it must not be kept across a load(), which
// replaces both.
const Shift* ShiftModel::shown() const {
    if (m_shownId.isEmpty()) return m_open ? &*m_open : nullptr;
    for (const Shift& s : m_closed)
        if (qs(s.id) == m_shownId) return &s;
    return nullptr;
}

QString ShiftModel::timeText(std::int64_t at) const {
    return home::formatDateTime(home::localDateTime(at), m_language.locale());
}

QString ShiftModel::openedText() const { return m_open ? timeText(m_open->openedAt) : QString(); }

MilkSlip ShiftModel::slipOf(const Shift& s) const {
    ShiftReportInput in;
    try {
        in.businessName = businessName(m_store, m_language.code().toStdString());
    } catch (const std::exception&) {
        // The report goes without the shop's name.
    }
    in.openedText = timeText(s.openedAt).toStdString();
    // An open shift leaves the closing time and counted cash of the input untouched.
    if (s.closedAt) {
        in.closedText = timeText(*s.closedAt).toStdString();
        in.countedCash = s.countedCash;
    }
    in.openingCash = s.openingCash;
    in.figures = s.figures;
    return shiftReportSlip(in, m_language.code().toStdString());
}

QVariantList ShiftModel::reportRows() const {
    QVariantList rows;
    const Shift* s = shown();
    if (!s) return rows;
    // The loop's reference to rows keeps the whole temporary slip alive until the loop ends.
    for (const MilkSlipRow& row : slipOf(*s).rows)
        rows.append(QVariantMap{{QStringLiteral("label"), qs(row.label)},
                                {QStringLiteral("side"), qs(row.side)},
                                {QStringLiteral("bold"), row.bold}});
    return rows;
}

QString ShiftModel::reportTotal() const {
    const Shift* s = shown();
    return s ? qs(slipOf(*s).totalLine) : QString();
}

QVariantList ShiftModel::closed() const {
    QVariantList list;
    // Walks backwards because m_closed runs oldest first. The closing time is read without a test,
    // so only shifts that have one may be in this list.
    for (auto it = m_closed.rbegin(); it != m_closed.rend(); ++it) {
        const double difference = it->difference();
        list.append(QVariantMap{{QStringLiteral("id"), qs(it->id)},
                                {QStringLiteral("openedText"), timeText(it->openedAt)},
                                {QStringLiteral("closedText"), timeText(*it->closedAt)},
                                {QStringLiteral("expected"), amountText(it->expected())},
                                {QStringLiteral("counted"), amountText(it->countedCash)},
                                {QStringLiteral("difference"), amountText(difference)},
                                {QStringLiteral("short"), difference < 0}});
    }
    return list;
}

ReceiptText ShiftModel::reportText() const {
    const Shift* s = shown();
    if (!s) return {};
    return milkSlipText(slipOf(*s), m_language.rtl());
}

void ShiftModel::printReport() {
    if (!shown()) return;
    m_printer.printSlip(reportText(), QStringLiteral("shift-report"));
}

}  // namespace quendrix
