/*
 * Keeps the last bill and gets its receipt onto paper by one of two routes, chosen by printer
 * settings that are read afresh for each print. A direct printer gets a picture made here on the
 * UI thread, and the outcome comes back in a callback; otherwise the press waits in m_waiting
 * until a timer opens the print dialog for it. Both routes end in countPrint when a bill has
 * printed, and that count marks its next receipt as a copy. The receipt is built on demand from
 * the last bill, so the bill must be set before it is printed.
 */
#include "app/models/receipt_printer.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWindow>

#include "app/controller/failure_text.h"
#include "app/controller/language.h"
#include "app/controller/printer_preferences.h"
#include "app/models/direct_printer.h"
#include "app/models/home_dates.h"
#include "app/models/receipt_raster.h"
#include "core/sales/cash_payment.h"
#include "core/store/error_log.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"

namespace quendrix {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Urdu texts of the table; those for the test receipt go through tr, the others leave by signal or
// exception.
const char* const kBillKept = "بل محفوظ ہے، دوبارہ پرنٹ کر سکتے ہیں۔";
const char* const kPaperLow = "کاغذ ختم ہونے والا ہے";
const char* const kTestHeading = "ٹیسٹ پرنٹ";
const char* const kPrinterWorks = "پرنٹر ٹھیک کام کر رہا ہے";
const char* const kDots = "نقطے";
const char* const kMillimetres = "ملی میٹر";
const char* const kShopNameless = "ویلمورا";

// Empty when there is no bill. countPrint ignores an empty id, and printFailed does not take one
// for a failed bill.
QString billId(const std::optional<Json>& sale) {
    return sale ? qs(keyText(sale->value("id", Json()))) : QString();
}

// A bill's receipt that did not print: why, then that the bill is kept (failureText shows a
// failure's cause before its own words).
std::exception_ptr billKept(std::exception_ptr why) {
    // throw_with_nested picks up the exception being handled, so the cause is rethrown first and
    // the new one thrown inside its handler. The result has the bill-kept text outside and the
    // cause nested in it. why must not be null.
    try {
        std::rethrow_exception(std::move(why));
    } catch (...) {
        try {
            std::throw_with_nested(std::runtime_error(kBillKept));
        } catch (...) {
            return std::current_exception();
        }
    }
}

}  // namespace

ReceiptPrinter::ReceiptPrinter(ReceiptServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_direct(new DirectPrinter(m_services.jobs, this)) {
    connect(m_direct, &DirectPrinter::busyChanged, this, &ReceiptPrinter::printStateChanged);
    connect(m_direct, &DirectPrinter::failed, this, &ReceiptPrinter::failed);
    // Options and print records are held in memory from here on and written back when they change,
    // whereas the printer settings are read from the preferences at each use.
    m_options = readReceiptOptions(m_services.preferences);
    m_prints = readReceiptPrints(m_services.store);
}

ReceiptPrinter::~ReceiptPrinter() = default;

void ReceiptPrinter::setLastBill(const Json& sale) {
    m_lastBill = sale;
    Q_EMIT lastBillChanged();
    // printFailed compares the failed bill with the last one, so a new last bill can change its
    // answer.
    Q_EMIT printStateChanged();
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
    const PrinterSettings settings = printerSettings();
    if (settings.direct()) {
        // Printing a bill this way leaves the drawer shut; billSaved is the caller that can ask
        // for it to open.
        sendToPrinter(settings, false, true);
        return;
    }
    // The receipt of the bill that is last when the dialog opens.
    m_waiting.push_back(
        {lastBillNumber(), [this](QPrinter& p) { return printTo(p); }, billId(m_lastBill)});
    // Each press starts its own timer and openPrintDialog takes one entry from the front, so
    // dialogs come in the order of the presses.
    QTimer::singleShot(kDialogDelayMs, this, &ReceiptPrinter::openPrintDialog);
}

// Slips carry no sale id and leave m_sending alone, so they are not counted as prints of a bill
// and do not show as printing. On the dialog route the text is copied into the waiting job,
// because the dialog opens after this has returned.
void ReceiptPrinter::printSlip(const ReceiptText& text, const QString& docName) {
    const PrinterSettings settings = printerSettings();
    if (settings.direct()) {
        PrintJob job;
        job.receipt = rasterReceipt(text, settings.paperDots);
        m_direct->send(settings, std::move(job),
                       [this](std::exception_ptr error, const PrintOutcome& outcome) {
                           if (error)
                               Q_EMIT failed(error);
                           else if (outcome.paperLow)
                               Q_EMIT noted(QString::fromUtf8(kPaperLow));
                           Q_EMIT directPrintFinished(
                               error ? failureText(error, &m_services.language) : QString());
                       });
        return;
    }
    m_waiting.push_back({docName, [text](QPrinter& p) { return printReceipt(text, p); }});
    QTimer::singleShot(kDialogDelayMs, this, &ReceiptPrinter::openPrintDialog);
}

// The tender is noted before anything prints, so the receipt built further down can already show
// it. On the direct route the receipt comes from m_lastBill and not from the argument, which is
// why the caller must have set the last bill first; on the dialog route printBill sets it.
void ReceiptPrinter::billSaved(const Json& sale, bool print, const std::optional<Tender>& tender) {
    if (tender) {
        m_prints.noteTender(billId(sale).toStdString(), *tender);
        keepPrintData();
    }
    try {
        const PrinterSettings settings = printerSettings();
        print = print || settings.autoPrint;
        // Under the dialog setting only the receipt can go out; the drawer is opened on the direct
        // route alone.
        if (!settings.direct()) {
            if (print) printBill(sale);
            return;
        }
        const bool drawer = settings.drawer && paidInCash(m_services.store, sale);
        // Drawer and receipt travel in one job. A bill not paid in cash, with neither print nor
        // auto-print on, sends nothing.
        if (drawer || print) sendToPrinter(settings, drawer, print);
    } catch (...) {
        // Reading the payment methods failed: the bill is saved all the same.
        Q_EMIT failed(std::current_exception());
    }
}

bool ReceiptPrinter::setReceiptOptions(const ReceiptOptions& options) {
    // Stored before memory changes, so a failed write leaves the old options in force. Unchanged
    // options count as success and raise no signal.
    if (!writeReceiptOptions(m_services.preferences, options)) return false;
    if (options == m_options) return true;
    m_options = options;
    Q_EMIT receiptOptionsChanged();
    return true;
}

bool ReceiptPrinter::urduItemNamesShown() const {
    return m_options.urduItemNames && m_services.language.code() == QStringLiteral("ur");
}

int ReceiptPrinter::printCount(const std::string& saleId) const {
    const BillPrintData* data = m_prints.find(saleId);
    return data ? data->prints : 0;
}

void ReceiptPrinter::countPrint(const QString& saleId) {
    if (saleId.isEmpty()) return;
    m_prints.countPrint(saleId.toStdString());
    keepPrintData();
}

// Follows each change to m_prints. When the write fails, memory still holds the change, so
// receipts made in this run go by it.
void ReceiptPrinter::keepPrintData() {
    try {
        writeReceiptPrints(m_services.store, m_prints);
    } catch (const std::exception& e) {
        // The receipt still prints; only a later "Copy" or change line may be missed.
        logError(m_services.store, e.what());
    }
}

PrinterSettings ReceiptPrinter::printerSettings() const {
    return readPrinterSettings(m_services.preferences);
}

bool ReceiptPrinter::printing() const { return m_sending > 0; }

bool ReceiptPrinter::printFailed() const {
    // The failure belongs to one bill: with another bill as the last one this turns false, though
    // the failed id is still kept.
    return !m_failedBillId.isEmpty() && m_failedBillId == billId(m_lastBill);
}

void ReceiptPrinter::sendToPrinter(const PrinterSettings& settings, bool openDrawer,
                                   bool withReceipt) {
    PrintJob job;
    job.openDrawer = openDrawer;
    // The picture is made before m_sending goes up, so an exception here cannot leave the count
    // raised.
    if (withReceipt && m_lastBill) job.receipt = receiptPicture(settings.paperDots);
    // Held for the callback, because another bill may have become the last one by the time the
    // printer answers.
    const QString bill = billId(m_lastBill);
    // A job for the drawer alone is not counted: it changes neither printing, the number of prints
    // nor the failed bill.
    const bool counted = job.receipt.has_value();
    if (counted) {
        ++m_sending;
        Q_EMIT printStateChanged();
    }
    m_direct->send(settings, std::move(job),
                   [this, bill, counted](std::exception_ptr error, const PrintOutcome& outcome) {
                       if (counted) --m_sending;
                       if (error) {
                           if (counted) m_failedBillId = bill;
                           Q_EMIT failed(billKept(error));
                       } else {
                           if (counted) countPrint(bill);
                           // A successful print clears the failure of the same bill only; after
                           // bill A failed, printing bill B leaves A marked.
                           if (counted && m_failedBillId == bill) m_failedBillId.clear();
                           if (outcome.paperLow) Q_EMIT noted(QString::fromUtf8(kPaperLow));
                       }
                       Q_EMIT printStateChanged();
                       // This message is made from the plain cause, while failed above carries the
                       // cause together with the bill-kept text.
                       Q_EMIT directPrintFinished(error ? failureText(error, &m_services.language)
                                                        : QString());
                   });
}

// The settings come from the caller and not from the preferences, so values not yet stored can be
// tried. No bill is involved, so no print is counted and no bill is marked as failed.
void ReceiptPrinter::printTest(const PrinterSettings& settings,
                               std::function<void(std::exception_ptr)> done) {
    PrintJob job;
    job.receipt = rasterReceipt(testReceiptText(settings.paperDots), settings.paperDots);
    m_direct->send(settings, std::move(job),
                   [done = std::move(done)](std::exception_ptr error, const PrintOutcome&) {
                       if (done) done(error);
                   });
}

void ReceiptPrinter::kickDrawer(const PrinterSettings& settings,
                                std::function<void(std::exception_ptr)> done) {
    PrintJob job;
    job.openDrawer = true;
    m_direct->send(settings, std::move(job),
                   [done = std::move(done)](std::exception_ptr error, const PrintOutcome&) {
                       if (done) done(error);
                   });
}

void ReceiptPrinter::printBill(const QVariantMap& sale) {
    const QByteArray text = QJsonDocument::fromVariant(sale).toJson(QJsonDocument::Compact);
    // The last argument tells the parser not to throw: a bad text gives a discarded value, which
    // is not an object, so nothing is printed and the last bill stays.
    Json record = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (record.is_object()) printBill(record);
}

void ReceiptPrinter::printBillById(const QString& saleId) {
    // An exception from the store or from printing becomes the failed signal here and does not
    // travel on into the QML call.
    try {
        if (auto sale = m_services.store.get("sale", saleId.toStdString())) printBill(*sale);
    } catch (...) {
        Q_EMIT failed(std::current_exception());
    }
}

Receipt ReceiptPrinter::receipt() const {
    if (!m_lastBill) return {};
    const std::string language = m_services.language.code().toStdString();
    ReceiptExtras extras;
    try {
        extras = readReceiptExtras(m_services.store, *m_lastBill, m_options, language);
    } catch (const std::exception&) {
        // What the store would add stays out; the receipt itself comes from memory.
    }
    const std::string id = billId(m_lastBill).toStdString();
    // Set after the store read and from memory, so a failed read does not lose them. copy looks at
    // the prints already made: with 0 the receipt is an original, from 1 on it is a copy.
    if (const BillPrintData* data = m_prints.find(id)) {
        extras.tender = data->tender;
        extras.copy = data->prints > 0;
    }
    return makeReceipt(*m_lastBill, extras, m_options, language);
}

QString ReceiptPrinter::receiptTime() const {
    if (!m_lastBill) return {};
    // The record is const here, and the const operator[] of nlohmann's JSON needs a key that
    // exists, so contains is asked first.
    const Json soldAt = m_lastBill->is_object() && m_lastBill->contains("sold_at")
                            ? (*m_lastBill)["sold_at"]
                            : Json();
    const std::optional<std::int64_t> at = readStoredTime(soldAt);
    return at ? home::formatDateTime(home::localDateTime(*at), m_services.language.locale())
              : QString();
}

ReceiptText ReceiptPrinter::receiptText() const {
    const Receipt r = receipt();
    const bool rtl = m_services.language.rtl();
    ReceiptText t;
    const auto list = [](const std::vector<std::string>& lines) {
        QStringList out;
        for (const std::string& line : lines) out << qs(line);
        return out;
    };
    t.heading = qs(r.heading);
    // Absent lines become empty texts, which the layout leaves out without a gap.
    t.copyLine = qs(r.copyLine.value_or(""));
    t.shopLines = list(r.shopLines);
    t.numberLine = qs(receiptNumberLine(r, receiptTime().toStdString()));
    t.customerLine = qs(r.customerLine.value_or(""));
    for (const auto& row : r.rows)
        t.rows.push_back({qs(row.label), qs(row.amount), false, qs(row.detail.value_or(""))});
    t.discountLine = qs(r.discountLine.value_or(""));
    t.totalLine = qs(r.totalLine);
    t.paymentLines = list(r.paymentLines);
    t.creditLine = qs(r.creditLine.value_or(""));
    t.thanks = qs(r.thanks);
    t.rightToLeft = rtl;
    t.fontFamily = receiptFontFamily(rtl);
    return t;
}

ReceiptText ReceiptPrinter::testReceiptText(int paperDots) const {
    const Language& language = m_services.language;
    const bool rtl = language.rtl();
    ReceiptText t;
    // The callback may be unset, which is treated like an empty name.
    const QString shop = m_services.shopName ? m_services.shopName() : QString();
    t.heading = shop.isEmpty() ? language.tr(QString::fromUtf8(kShopNameless)) : shop;
    t.numberLine = home::formatDateTime(QDateTime::currentDateTime(), language.locale());
    // Both scripts, whatever the language: the point of the test is that Urdu prints.
    t.rows.push_back({QStringLiteral("ویلمورا — اردو"), QStringLiteral("1,234.50")});
    t.rows.push_back({QStringLiteral("Velmora — English"), QStringLiteral("1,234.50")});
    // The width is worked out at 8 dots to the millimetre in whole numbers: 576 dots reads as 72,
    // and 380 as 47 because the remainder is dropped.
    t.totalLine = language.tr(QString::fromUtf8(kTestHeading)) + QStringLiteral(": ") +
                  QString::number(paperDots) + QLatin1Char(' ') +
                  language.tr(QString::fromUtf8(kDots)) + QStringLiteral(" · ") +
                  QString::number(paperDots / 8) + QLatin1Char(' ') +
                  language.tr(QString::fromUtf8(kMillimetres));
    t.thanks = language.tr(QString::fromUtf8(kPrinterWorks));
    t.rightToLeft = rtl;
    t.fontFamily = receiptFontFamily(rtl);
    return t;
}

MonoBitmap ReceiptPrinter::receiptPicture(int dots) const {
    return rasterReceipt(receiptText(), dots);
}

bool ReceiptPrinter::writePdf(const QString& path) const {
    if (!m_lastBill) return false;
    return writeReceiptPdf(receiptText(), path);
}

bool ReceiptPrinter::printTo(QPrinter& printer) const {
    if (!m_lastBill) return false;
    return printReceipt(receiptText(), printer);
}

void ReceiptPrinter::openPrintDialog() {
    // The timer of a second press fires inside the open dialog's event loop; that press
    // waits for the open one to close.
    if (m_dialogOpen || m_waiting.empty()) return;
    // Taken off the queue before the dialog runs, since its event loop can let new presses append
    // to m_waiting.
    const DialogPrint job = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_dialogOpen = true;
    // Runs on every way out, an exception included, so the open flag cannot stay set. A waiting
    // press may have used up its own timer on the check above, so a new one is started for it; the
    // zero delay lets this call return first.
    struct CloseDialog {
        ReceiptPrinter& printer;
        ~CloseDialog() {
            printer.m_dialogOpen = false;
            if (!printer.m_waiting.empty()) {
                QTimer::singleShot(0, &printer, &ReceiptPrinter::openPrintDialog);
            }
        }
    } closeDialog{*this};
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.docName);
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
        printed = accepted && job.print(printer);
        // A cancelled or failed print is not counted, and a slip's empty id is ignored by
        // countPrint.
        if (printed) countPrint(job.saleId);
    } catch (...) {
        Q_EMIT failed(std::current_exception());
    }
    // Sent while m_dialogOpen is still set, as closeDialog is destroyed after this line. Accepted
    // without printed means the user agreed but the printing failed.
    Q_EMIT dialogFinished(accepted, printed);
}

}  // namespace quendrix
