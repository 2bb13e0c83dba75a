// The past-bills screen: the latest 100 sales, read when the screen opens, with a print
// button per bill. Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

class AppController;

class BillsModel : public QObject {
    Q_OBJECT
    // Per bill, latest first: id, number, time, total, due, dueNonZero.
    Q_PROPERTY(QVariantList bills READ bills NOTIFY billsChanged)
    Q_PROPERTY(int count READ count NOTIFY billsChanged)

  public:
    explicit BillsModel(AppController& app, QObject* parent = nullptr);

    // Reads the list, then sets the screen to "bills". When the store cannot be read the
    // screen stays as it is and the error line says why.
    void loadBillsList();

    QVariantList bills() const;
    int count() const { return static_cast<int>(m_records.size()); }
    const std::vector<Json>& records() const { return m_records; }

    // Prints the bill at `row` of the list (sets it as the last bill first).
    Q_INVOKABLE void printBill(int row);

  Q_SIGNALS:
    void billsChanged();

  private:
    AppController& m_app;
    std::vector<Json> m_records;
};

}  // namespace quendrix
