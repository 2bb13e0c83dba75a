// The last bill and its 72 mm receipt: printed through the system print dialog, or written
// as a PDF (how tests read it). Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <optional>

#include "app/models/receipt_layout.h"
#include "core/sales/bills.h"
#include "core/store/local_store.h"

class QPrinter;

namespace quendrix {

class AppController;

class ReceiptPrinter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasLastBill READ hasLastBill NOTIFY lastBillChanged)
    Q_PROPERTY(QString lastBillNumber READ lastBillNumber NOTIFY lastBillChanged)
    Q_PROPERTY(QVariantMap lastBill READ lastBillMap NOTIFY lastBillChanged)

  public:
    static constexpr int kDialogDelayMs = 50;

    explicit ReceiptPrinter(AppController& app, QObject* parent = nullptr);
    ~ReceiptPrinter() override;

    // The bill the receipt shows: set by every print and by the till after each save.
    // Setting it also puts it into the till's last-bill strip.
    const std::optional<Json>& lastBill() const { return m_lastBill; }
    void setLastBill(const Json& sale);
    bool hasLastBill() const { return m_lastBill.has_value(); }
    QString lastBillNumber() const;
    QVariantMap lastBillMap() const;

    // Makes `sale` the last bill and, 50 ms later, opens the print dialog for the window;
    // only the receipt is printed. Cancelling leaves the last bill set and nothing else.
    // A press while a dialog is open gets its own dialog after that one closes, never
    // one on top of it.
    void printBill(const Json& sale);
    // The same for a sale record handed over from QML or by invokeMethod.
    Q_INVOKABLE void printBill(const QVariantMap& sale);
    // The same for a stored sale, by id (from QML). Unknown ids do nothing.
    Q_INVOKABLE void printBillById(const QString& saleId);

    // A slip other than a bill (a route sheet, a month bill) through the same dialog, after
    // any dialog that is open or waiting. The last bill stays as it is.
    void printSlip(const ReceiptText& text, const QString& docName);

    // The receipt of the last bill in the chosen language (empty content when none).
    Receipt receipt() const;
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

  private:
    void openPrintDialog();

    AppController& m_app;
    std::optional<Json> m_lastBill;
    struct PrintJob {
        QString docName;
        std::function<bool(QPrinter&)> print;
    };
    bool m_dialogOpen = false;
    std::deque<PrintJob> m_waiting;  // presses whose dialog has not opened yet
    std::function<bool(QPrinter&)> m_dialogForTesting;
};

}  // namespace quendrix
