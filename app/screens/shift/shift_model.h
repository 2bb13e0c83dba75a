// The shift screen: open a shift with the cash in the drawer, see its figures so far, close
// it with the counted cash, print its day report at 72 mm, and look back at closed shifts.
// Given only the store, the text lookup and the receipt printer; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "app/models/receipt_layout.h"
#include "core/dashboard/shifts.h"
#include "core/store/local_store.h"

namespace quendrix {

class Language;
class ReceiptPrinter;

class ShiftModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ open NOTIFY changed)
    // When the open shift began, as the language writes it ("" with none open).
    Q_PROPERTY(QString openedText READ openedText NOTIFY changed)
    // The report shown: the open shift so far, or the closed one chosen. Per row: label,
    // side, bold; then its last line.
    Q_PROPERTY(QVariantList reportRows READ reportRows NOTIFY changed)
    Q_PROPERTY(QString reportTotal READ reportTotal NOTIFY changed)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(QString shownId READ shownId NOTIFY changed)
    // Closed shifts, latest first: id, openedText, closedText, expected, counted, difference,
    // short (cash below what was expected).
    Q_PROPERTY(QVariantList closed READ closed NOTIFY changed)

  public:
    ShiftModel(LocalStore& store, Language& language, ReceiptPrinter& printer,
               QObject* parent = nullptr);

    // Rereads the shifts and the open shift's figures (navigate "shift", a saved bill).
    Q_INVOKABLE void load();
    // From the typed cash; false with `failed` when refused (the shift stays as it was).
    Q_INVOKABLE bool openShift(const QString& typedCash);
    // Closes the open shift with the typed count and shows its report.
    Q_INVOKABLE bool closeShift(const QString& typedCounted);
    // Shows a closed shift's report; "" the open shift's.
    Q_INVOKABLE void showShift(const QString& id);
    Q_INVOKABLE void printReport();

    bool open() const { return m_open.has_value(); }
    QString openedText() const;
    QVariantList reportRows() const;
    QString reportTotal() const;
    bool hasReport() const { return shown() != nullptr; }
    QString shownId() const { return m_shownId; }
    QVariantList closed() const;
    // The report shown, as the receipt layout prints it (empty heading when none).
    ReceiptText reportText() const;

  Q_SIGNALS:
    void changed();
    // A refusal or fault, as the Urdu text of the text table (or the fault's own text).
    void failed(const QString& urduMessage);
    void noted(const QString& urduMessage);

  private:
    const Shift* shown() const;
    QString timeText(std::int64_t at) const;
    MilkSlip slipOf(const Shift& shift) const;

    LocalStore& m_store;
    Language& m_language;
    ReceiptPrinter& m_printer;
    std::vector<Shift> m_closed;  // oldest first
    std::optional<Shift> m_open;  // its figures so far
    QString m_shownId;            // "" the open shift
};

}  // namespace quendrix
