// The past-bills screen: a page of 100 sales, latest first, read when the screen opens,
// searched by number or customer and filtered by day, with print and open per bill.
// Given the store, the language and the receipt printer; it tells the controller by
// signals. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <exception>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

class Language;
class ReceiptPrinter;

class BillsModel : public QObject {
    Q_OBJECT
    // Per bill, latest first: id, number, time, total, due, dueNonZero.
    Q_PROPERTY(QVariantList bills READ bills NOTIFY billsChanged)
    Q_PROPERTY(int count READ count NOTIFY billsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY billsChanged)
    // "All days", then today and the six days before it.
    Q_PROPERTY(QStringList days READ days NOTIFY billsChanged)
    Q_PROPERTY(int dayIndex READ dayIndex WRITE setDayIndex NOTIFY billsChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY billsChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY billsChanged)
    Q_PROPERTY(int pageStart READ pageStart NOTIFY billsChanged)

  public:
    BillsModel(LocalStore& store, Language* language, ReceiptPrinter* printer,
               QObject* parent = nullptr);

    // Reads the list, then reports `opened` (the controller shows "bills"). When the store
    // cannot be read it reports `failed` and the screen stays as it is.
    void loadBillsList();

    QVariantList bills() const;
    int count() const { return static_cast<int>(m_records.size()); }
    const std::vector<Json>& records() const { return m_records; }
    QString search() const { return m_search; }
    void setSearch(const QString& text);
    QStringList days() const;
    int dayIndex() const { return m_dayIndex; }
    void setDayIndex(int index);
    bool hasMore() const { return m_more; }
    bool hasPrevious() const { return m_offset > 0; }
    int pageStart() const { return static_cast<int>(m_offset); }

    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    // The id of the bill at `row`, for opening it.
    Q_INVOKABLE QString billId(int row) const;

    // Prints the bill at `row` of the list (sets it as the last bill first).
    Q_INVOKABLE void printBill(int row);

  Q_SIGNALS:
    void billsChanged();
    void opened();
    // A page could not be read; the controller shows why.
    void failed(std::exception_ptr error);

  private:
    // Reads the page as the search, day and offset say; false when the store failed.
    bool readPage();

    QString tr(const QString& urdu) const;
    QString locale() const;

    LocalStore& m_store;
    Language* m_language;
    ReceiptPrinter* m_printer;
    std::vector<Json> m_records;
    QString m_search;
    int m_dayIndex = 0;
    std::size_t m_offset = 0;
    bool m_more = false;
};

}  // namespace quendrix
