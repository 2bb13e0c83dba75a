// The customers screen: find a customer by name or phone, see each one's credit on bills,
// and one customer's bills of this device and from the website with the credit on each.
// Given only the store and the text lookup; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <unordered_map>
#include <vector>

#include "core/sales/customer_bills.h"
#include "core/sales/till_bill.h"
#include "core/store/local_store.h"

namespace quendrix {

class Language;

class CustomersModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
    // The customers matching the search, by name: id, name, phone, credit (text, "" at 0).
    Q_PROPERTY(QVariantList customers READ customers NOTIFY listChanged)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY accountChanged)
    // The chosen customer: name, phone, credit (the sum), and bills (saleId, number, time,
    // total, credit, here, isReturn), latest first.
    Q_PROPERTY(QVariantMap account READ account NOTIFY accountChanged)

  public:
    CustomersModel(LocalStore& store, Language& language, QObject* parent = nullptr);

    // Rereads customers and credit (navigate "customers", after a sync or a saved bill).
    Q_INVOKABLE void load();

    QString search() const { return m_search; }
    void setSearch(const QString& text);
    QVariantList customers() const;
    QString customerId() const { return m_customerId; }
    void setCustomerId(const QString& id);
    QVariantMap account() const;
    // Chooses the next (step 1) or previous (-1) customer among those listed; with none
    // chosen among them, the first.
    Q_INVOKABLE void moveChoice(int step);

  Q_SIGNALS:
    void listChanged();
    void accountChanged();
    void failed(const QString& urduMessage);

  private:
    void readAccount();

    LocalStore& m_store;
    Language& m_language;
    QString m_search;
    std::vector<CustomerEntry> m_customers;
    std::unordered_map<std::string, double> m_credit;
    QString m_customerId;
    std::vector<CustomerBill> m_bills;  // the chosen customer's
};

}  // namespace quendrix
