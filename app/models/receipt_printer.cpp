#include "app/models/receipt_printer.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWindow>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "app/models/receipt_layout.h"
#include "app/models/till_model.h"
#include "core/dashboard/stored_time.h"
#include "core/sales/field_values.h"

namespace quendrix {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ReceiptPrinter::ReceiptPrinter(AppController& app, QObject* parent) : QObject(parent), m_app(app) {}

ReceiptPrinter::~ReceiptPrinter() = default;

void ReceiptPrinter::setLastBill(const Json& sale) {
    m_lastBill = sale;
    if (TillModel* till = m_app.till()) till->setLastBill(sale);
    Q_EMIT lastBillChanged();
}

QString ReceiptPrinter::lastBillNumber() const {
    return m_lastBill ? qs(jsonText(*m_lastBill, "number")) : QString();
}

QVariantMap ReceiptPrinter::lastBillMap() const {
    if (!m_lastBill) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(m_lastBill->dump()))
        .toVariant()
        .toMap();
}

void ReceiptPrinter::printBill(const Json& sale) {
    setLastBill(sale);
    QTimer::singleShot(kDialogDelayMs, this, &ReceiptPrinter::openPrintDialog);
}

void ReceiptPrinter::printBill(const QVariantMap& sale) {
    const QByteArray text = QJsonDocument::fromVariant(sale).toJson(QJsonDocument::Compact);
    Json record = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (record.is_object()) printBill(record);
}

void ReceiptPrinter::printBillById(const QString& saleId) {
    try {
        if (auto sale = m_app.store().get("sale", saleId.toStdString())) printBill(*sale);
    } catch (const std::exception& e) {
        m_app.setError(QString::fromUtf8(e.what()));
    }
}

Receipt ReceiptPrinter::receipt() const {
    if (!m_lastBill) return {};
    std::string name;
    try {
        name = businessName(m_app.store(), m_app.language()->code().toStdString());
    } catch (const std::exception&) {
        // The heading stays empty; the receipt itself comes from memory.
    }
    return makeReceipt(*m_lastBill, name, m_app.language()->code().toStdString());
}

QString ReceiptPrinter::receiptTime() const {
    if (!m_lastBill) return {};
    const Json soldAt = m_lastBill->is_object() && m_lastBill->contains("sold_at")
                            ? (*m_lastBill)["sold_at"]
                            : Json();
    const std::optional<std::int64_t> at = readStoredTime(soldAt);
    return at ? home::formatDateTime(home::localDateTime(*at), m_app.language()->locale())
              : QString();
}

namespace {

ReceiptText receiptText(const Receipt& r, const QString& time, bool rtl) {
    ReceiptText t;
    t.heading = qs(r.heading);
    t.numberLine = qs(receiptNumberLine(r, time.toStdString()));
    for (const auto& row : r.rows) t.rows.push_back({qs(row.label), qs(row.amount)});
    t.discountLine = qs(r.discountLine.value_or(""));
    t.totalLine = qs(r.totalLine);
    t.creditLine = qs(r.creditLine.value_or(""));
    t.thanks = qs(r.thanks);
    t.rightToLeft = rtl;
    t.fontFamily = rtl ? QStringLiteral("Noto Naskh Arabic") : QStringLiteral("Plus Jakarta Sans");
    return t;
}

}  // namespace

bool ReceiptPrinter::writePdf(const QString& path) const {
    if (!m_lastBill) return false;
    const ReceiptText text = receiptText(receipt(), receiptTime(), m_app.language()->rtl());
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Velmora"));
    const ReceiptLayout layout(text, writer);
    writer.setPageSize(QPageSize(QSizeF(kReceiptWidthMm, layout.heightMm()), QPageSize::Millimeter,
                                 QStringLiteral("Receipt"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.fillRect(QRectF(0, 0, writer.width(), writer.height()), Qt::white);
    layout.paint(painter);
    return painter.end();
}

bool ReceiptPrinter::printTo(QPrinter& printer) const {
    if (!m_lastBill) return false;
    const ReceiptText text = receiptText(receipt(), receiptTime(), m_app.language()->rtl());
    const ReceiptLayout layout(text, printer);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double pageHeight = printer.pageRect(QPrinter::DevicePixel).height();
    layout.paint(painter, pageHeight, [&] { return printer.newPage(); });
    return painter.end();
}

void ReceiptPrinter::openPrintDialog() {
    // The timer of a second press fires inside the open dialog's event loop.
    if (m_dialogOpen) {
        ++m_dialogsWaiting;
        return;
    }
    if (!m_lastBill) return;
    m_dialogOpen = true;
    struct CloseDialog {
        ReceiptPrinter& printer;
        ~CloseDialog() {
            printer.m_dialogOpen = false;
            if (printer.m_dialogsWaiting > 0) {
                --printer.m_dialogsWaiting;
                QTimer::singleShot(0, &printer, &ReceiptPrinter::openPrintDialog);
            }
        }
    } closeDialog{*this};
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(lastBillNumber());
    bool accepted = false;
    if (m_dialogForTesting) {
        accepted = m_dialogForTesting(printer);
    } else {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.winId();  // makes the native window so it can sit above ours
        if (QWindow* top = QGuiApplication::focusWindow()) {
            dialog.windowHandle()->setTransientParent(top);
        }
        accepted = dialog.exec() == QDialog::Accepted;
    }
    bool printed = false;
    try {
        // Runs from a timer: nothing may unwind into Qt's event loop.
        printed = accepted && printTo(printer);
    } catch (const std::exception& e) {
        m_app.setError(QString::fromUtf8(e.what()));
    }
    Q_EMIT dialogFinished(accepted, printed);
}

}  // namespace quendrix
