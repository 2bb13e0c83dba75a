// The receipt printer's settings screen: how the till reaches the printer (the print
// dialog, a network printer, a device file or a Windows queue), the paper width, the
// drawer and auto-print, what the receipt shows, with a test print and a drawer test. The form is
// stored only on "Save"; the tests use the form as it stands. Given the device's preferences, the
// text lookup and the receipt printer; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>

#include "core/print/printer_settings.h"
#include "core/sales/receipt.h"

namespace quendrix {

class Language;
class Preferences;
class ReceiptPrinter;

class PrinterModel : public QObject {
    Q_OBJECT
    // The kinds this computer offers: {key, label} with the label's Urdu source text.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
    // Paper widths: {dots, label} with the label written out in the chosen language.
    Q_PROPERTY(QVariantList papers READ papers NOTIFY papersChanged)
    Q_PROPERTY(int paperDots READ paperDots WRITE setPaperDots NOTIFY formChanged)
    Q_PROPERTY(bool drawer READ drawer WRITE setDrawer NOTIFY formChanged)
    Q_PROPERTY(bool autoPrint READ autoPrint WRITE setAutoPrint NOTIFY formChanged)
    // What the receipt shows: the detailed receipt, the Urdu item names.
    Q_PROPERTY(
        bool detailedReceipt READ detailedReceipt WRITE setDetailedReceipt NOTIFY formChanged)
    Q_PROPERTY(bool urduItemNames READ urduItemNames WRITE setUrduItemNames NOTIFY formChanged)
    // A connection other than the dialog: address, paper, drawer and the tests apply.
    Q_PROPERTY(bool direct READ direct NOTIFY formChanged)
    // The form differs from what is stored.
    Q_PROPERTY(bool changed READ changed NOTIFY formChanged)
    // Printers found for the chosen kind (device files, Windows queues).
    Q_PROPERTY(QStringList choices READ choices NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

  public:
    PrinterModel(Preferences& preferences, Language& language, ReceiptPrinter& receipt,
                 QObject* parent = nullptr);

    // The screen's entry action: the form from the stored settings, the printers found.
    void load();

    QVariantList kinds() const;
    QString kind() const;
    void setKind(const QString& kind);
    QString address() const { return QString::fromStdString(m_form.address); }
    void setAddress(const QString& address);
    QVariantList papers() const;
    int paperDots() const { return m_form.paperDots; }
    void setPaperDots(int dots);
    bool drawer() const { return m_form.drawer; }
    void setDrawer(bool on);
    bool autoPrint() const { return m_form.autoPrint; }
    void setAutoPrint(bool on);
    bool detailedReceipt() const { return m_receiptForm.detailed; }
    void setDetailedReceipt(bool on);
    bool urduItemNames() const { return m_receiptForm.urduItemNames; }
    void setUrduItemNames(bool on);
    bool direct() const { return m_form.direct(); }
    bool changed() const { return !(m_form == m_stored) || !(m_receiptForm == m_receiptStored); }
    QStringList choices() const { return m_choices; }
    bool busy() const { return m_busy; }
    const PrinterSettings& form() const { return m_form; }

    // Checks and stores the form; false (with `failed`) when it was refused.
    Q_INVOKABLE bool save();
    // Sends a test receipt, or the drawer's kick, to the printer of the form.
    Q_INVOKABLE void testPrint();
    Q_INVOKABLE void testDrawer();

  Q_SIGNALS:
    void formChanged();
    void papersChanged();
    void busyChanged();
    // A test has ended; `error` is null when the printer took it.
    void testFinished(std::exception_ptr error);
    // A save or a test began: the note and the error lines are cleared.
    void started();
    // A line for the note or the error line, as the Urdu text of the text table.
    void noted(const QString& urduMessage);
    void failed(const QString& urduMessage);

  private:
    // `findPrinters`: also looks again for the printers of the form's kind.
    void setForm(const PrinterSettings& form, bool findPrinters = false);
    // The form checked, or nullopt with `failed`.
    std::optional<PrinterSettings> checkedForm();
    void runTest(bool drawer);

    Preferences& m_preferences;
    Language& m_language;
    ReceiptPrinter& m_receipt;
    PrinterSettings m_form;
    PrinterSettings m_stored;
    ReceiptOptions m_receiptForm;
    ReceiptOptions m_receiptStored;
    QStringList m_choices;
    bool m_busy = false;
};

}  // namespace quendrix
