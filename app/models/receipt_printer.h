// The last bill and its 72 mm receipt: printed through the system print dialog or sent
// straight to the receipt printer as a picture (as the printer settings say), or written
// as a PDF (how tests read it). After a save it also opens the cash drawer. Given only
// the services it uses (ReceiptServices); it tells the controller by signals. Made once by
// the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <deque>
#include <exception>
#include <functional>
#include <optional>

#include "app/models/receipt_layout.h"
#include "core/print/print_job.h"
#include "core/sales/bills.h"
#include "core/sales/receipt.h"
#include "core/sales/receipt_prints.h"
#include "core/store/local_store.h"

class QPrinter;

namespace quendrix {

class DirectPrinter;
class Jobs;
class Language;
class Preferences;

// What the receipt printer uses: the UI thread's store (the sale's payments and extras, the
// device's print data), the language, the device's preferences (printer and receipt
// settings), the jobs that send to a receipt printer, and the shop's name as the header
// shows it (for a test print).
struct ReceiptServices {
    LocalStore& store;
    Language& language;
    Preferences& preferences;
    Jobs& jobs;
    std::function<QString()> shopName;
};

class ReceiptPrinter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasLastBill READ hasLastBill NOTIFY lastBillChanged)
    Q_PROPERTY(QString lastBillNumber READ lastBillNumber NOTIFY lastBillChanged)
    Q_PROPERTY(QVariantMap lastBill READ lastBillMap NOTIFY lastBillChanged)
    // A receipt is on its way to the receipt printer.
    Q_PROPERTY(bool printing READ printing NOTIFY printStateChanged)
    // The last bill's receipt did not reach the receipt printer (the bill is saved).
    Q_PROPERTY(bool printFailed READ printFailed NOTIFY printStateChanged)

  public:
    static constexpr int kDialogDelayMs = 50;

    explicit ReceiptPrinter(ReceiptServices services, QObject* parent = nullptr);
    ~ReceiptPrinter() override;

    // The bill the receipt shows: set by every print and by the till after each save.
    // Setting it tells lastBillChanged (the till's last-bill strip follows it).
    const std::optional<Json>& lastBill() const { return m_lastBill; }
    void setLastBill(const Json& sale);
    bool hasLastBill() const { return m_lastBill.has_value(); }
    QString lastBillNumber() const;
    QVariantMap lastBillMap() const;

    // Makes `sale` the last bill and prints its receipt: with the dialog setting, 50 ms
    // later the print dialog opens for the window and only the receipt is printed
    // (cancelling leaves the last bill set and nothing else; a press while a dialog is open
    // gets its own dialog after that one closes, never one on top of it); with a direct
    // printer the receipt is sent off the UI thread and a failure is reported by `failed`.
    void printBill(const Json& sale);
    // The same for a sale record handed over from QML or by invokeMethod.
    Q_INVOKABLE void printBill(const QVariantMap& sale);
    // The same for a stored sale, by id (from QML). Unknown ids do nothing.
    Q_INVOKABLE void printBillById(const QString& saleId);

    // After the till saved `sale` (already the last bill): opens the drawer for a cash bill
    // when the settings say so, and prints the receipt when `print` or auto-print is on.
    // Never throws: a failure is reported by `failed` and the bill stays saved.
    // `tender` is what the cashier counted in, kept in the device's print data for the
    // detailed receipt.
    void billSaved(const Json& sale, bool print, const std::optional<Tender>& tender = {});

    // The owner's receipt settings (device-own, off until turned on).
    const ReceiptOptions& receiptOptions() const { return m_options; }
    // False when they could not be stored.
    bool setReceiptOptions(const ReceiptOptions& options);
    // The till's lines under the product's Urdu name: the setting on and Urdu chosen.
    bool urduItemNamesShown() const;
    // How often this device printed the bill's receipt.
    int printCount(const std::string& saleId) const;

    // The printer settings as stored (device-own).
    PrinterSettings printerSettings() const;
    // Sends a test receipt, or the drawer's kick alone, to the printer `settings` name;
    // `done` gets the failure, null on success.
    void printTest(const PrinterSettings& settings, std::function<void(std::exception_ptr)> done);
    void kickDrawer(const PrinterSettings& settings, std::function<void(std::exception_ptr)> done);
    DirectPrinter* direct() const { return m_direct; }
    bool printing() const;
    bool printFailed() const;
    // A slip other than a bill (a route sheet, a month bill, a shift's report): to the
    // receipt printer when one is chosen, else through the same dialog, after any dialog
    // that is open or waiting. The last bill stays as it is.
    void printSlip(const ReceiptText& text, const QString& docName);

    // The receipt of the last bill in the chosen language (empty content when none).
    Receipt receipt() const;
    // The last bill's receipt as the layout draws it, in the chosen language.
    ReceiptText receiptText() const;
    // The receipt that a test print sends: both scripts, the paper width and the time.
    ReceiptText testReceiptText(int paperDots) const;
    // The last bill's receipt as the receipt printer gets it, `dots` wide.
    MonoBitmap receiptPicture(int dots) const;
    // The sale time of the last bill as the receipt writes it.
    QString receiptTime() const;
    // Writes the receipt of the last bill as a PDF page 72 mm wide. False when it cannot.
    bool writePdf(const QString& path) const;
    // Paints the receipt of the last bill on a printer the dialog has set up.
    bool printTo(QPrinter& printer) const;

    // For tests: replaces the system dialog; return true to print (to the printer as set up).
    void setDialogForTesting(std::function<bool(QPrinter&)> dialog) {
        m_dialogForTesting = std::move(dialog);
    }

  Q_SIGNALS:
    void lastBillChanged();
    // The dialog was closed: `accepted` when the user chose to print, `printed` when the
    // receipt then went to the printer.
    void dialogFinished(bool accepted, bool printed);
    void printStateChanged();
    // A direct print has ended: `message` is empty when the printer took the job.
    void directPrintFinished(const QString& message);
    void receiptOptionsChanged();
    // A print or a read for one failed; the controller shows why (AppController::showFailure).
    // A bill's receipt that did not print says, after why, that the bill is kept.
    void failed(std::exception_ptr error);
    // A text of the table to show in the note line (the paper is running low).
    void noted(const QString& urdu);

  private:
    void openPrintDialog();
    // Sends the drawer's kick and/or the last bill's receipt to the receipt printer.
    void sendToPrinter(const PrinterSettings& settings, bool openDrawer, bool withReceipt);
    // One more print of the bill on this device: the next one says "Copy".
    void countPrint(const QString& saleId);
    void keepPrintData();

    ReceiptServices m_services;
    std::optional<Json> m_lastBill;
    struct DialogPrint {
        QString docName;
        std::function<bool(QPrinter&)> print;
        QString saleId = {};  // a bill's receipt: counted once printed
    };
    bool m_dialogOpen = false;
    std::deque<DialogPrint> m_waiting;  // presses whose dialog has not opened yet
    std::function<bool(QPrinter&)> m_dialogForTesting;
    DirectPrinter* m_direct = nullptr;
    int m_sending = 0;       // receipts of bills on their way to the printer
    QString m_failedBillId;  // the bill whose receipt last failed to print
    ReceiptOptions m_options;
    ReceiptPrints m_prints;
};

}  // namespace quendrix
