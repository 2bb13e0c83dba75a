// The monthly milk bills screen: the month, every customer's month totals, one
// customer's bill by day, and printing that bill at 72 mm or as a PDF. Given only the
// store, the text lookup and the receipt printer; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <vector>

#include "app/models/receipt_layout.h"
#include "core/milk/month_bill.h"
#include "core/store/local_store.h"

namespace quendrix {

class Language;
class ReceiptPrinter;

class MilkBillsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY monthChanged)
    // Per customer, by name: customerId, customer, quantityText, amountText, noRate.
    Q_PROPERTY(QVariantList totals READ totals NOTIFY billsChanged)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY billChanged)
    // The chosen customer's bill: customer, phone, address, quantityText, amountText,
    // noRate and lines (day, shift, quantityText, rateText, amountText, skipped); rates
    // and amounts are "" where the day has no rate.
    Q_PROPERTY(QVariantMap bill READ bill NOTIFY billChanged)

  public:
    MilkBillsModel(LocalStore& store, Language& language, ReceiptPrinter& printer,
                   QObject* parent = nullptr);

    // Rereads the month's bills (navigate "milkbills", a change of month or language).
    // A store that cannot be read keeps what is shown and reports the failure.
    Q_INVOKABLE void load();

    QString month() const { return m_month; }
    // A month YYYY-MM; anything else keeps the month shown and leaves the list empty
    // until a real month is written.
    void setMonth(const QString& month);
    Q_INVOKABLE void shiftMonth(int step);
    QVariantList totals() const;
    QString customerId() const { return m_customerId; }
    void setCustomerId(const QString& id);
    QVariantMap bill() const;

    Q_INVOKABLE void printBill();
    Q_INVOKABLE void saveBillPdf();
    // Writes the chosen customer's bill as a PDF at `path`; false without a bill.
    bool writeBillPdf(const QString& path) const;
    const std::vector<MilkMonthBill>& bills() const { return m_bills; }

  Q_SIGNALS:
    void monthChanged();
    void billsChanged();
    void billChanged();
    // What the message line should show: a month bill's PDF (a text of the table and the
    // file's path; `failed` when it could not be written), a refusal as the Urdu text of the
    // text table, a store that could not be read.
    void slipSaved(const QString& urdu, const QString& path, bool failed);
    void refused(const QString& urduMessage);
    void readFailed(std::exception_ptr error);

  private:
    const MilkMonthBill* chosen() const;
    ReceiptText billText(const MilkMonthBill& bill) const;

    LocalStore& m_store;
    Language& m_language;
    ReceiptPrinter& m_printer;
    QString m_month;
    QString m_customerId;
    std::vector<MilkMonthBill> m_bills;
};

}  // namespace quendrix
