/*
 * Keeps the customers, their credit and the chosen customer's bills in memory and formats them for
 * the page. load reads all three from the store; setCustomerId reads only the bills, through
 * readAccount. Searching and moving the choice work on the loaded list without touching the
 * customer records again, and both use matchCustomers, so the keys follow the order shown.
 * listChanged covers the search and the list, accountChanged the chosen customer.
 */
#include "app/screens/customers/customers_model.h"

#include <algorithm>

#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "core/store/stored_time.h"
#include "core/sales/customer_search.h"
#include "core/sales/money.h"
#include "core/sales/returns.h"

namespace quendrix {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CustomersModel::CustomersModel(LocalStore& store, Language& language, QObject* parent)
    : QObject(parent), m_store(store), m_language(language) {
    // Only the account holds text that depends on the language, its bill times, so the list is not
    // announced.
    connect(&m_language, &Language::changed, this, &CustomersModel::accountChanged);
}

// The chosen id is kept, so after a sync or a saved bill the same customer stays open with fresh
// figures. Both signals go out after a failure too, so the page redraws from what the model holds.
void CustomersModel::load() {
    try {
        m_customers = readCustomerEntries(m_store);
        m_credit = creditByCustomer(m_store);
        readAccount();
    } catch (const std::exception& e) {
        Q_EMIT failed(QString::fromUtf8(e.what()));
    }
    Q_EMIT listChanged();
    Q_EMIT accountChanged();
}

void CustomersModel::setSearch(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    Q_EMIT listChanged();
}

QVariantList CustomersModel::customers() const {
    QVariantList list;
    // matchCustomers gives positions in m_customers, not in the shown list, so they must index
    // that vector.
    for (std::size_t i : matchCustomers(m_customers, m_search.toStdString())) {
        const CustomerEntry& c = m_customers[i];
        const auto credit = m_credit.find(c.id);
        // A customer missing from the credit map owes nothing, and the list leaves the amount
        // blank.
        const double amount = credit == m_credit.end() ? 0 : credit->second;
        list.append(QVariantMap{
            {QStringLiteral("id"), qs(c.id)},
            {QStringLiteral("name"), qs(c.name)},
            {QStringLiteral("phone"), qs(c.phone.value_or(""))},
            {QStringLiteral("credit"), amount == 0 ? QString() : qs(formatAmount(amount))}});
    }
    return list;
}

void CustomersModel::setCustomerId(const QString& id) {
    // Choosing the same customer again does not reread the bills; load does that.
    if (id == m_customerId) return;
    m_customerId = id;
    try {
        readAccount();
    } catch (const std::exception& e) {
        Q_EMIT failed(QString::fromUtf8(e.what()));
    }
    Q_EMIT accountChanged();
}

void CustomersModel::moveChoice(int step) {
    const std::vector<std::size_t> listed = matchCustomers(m_customers, m_search.toStdString());
    if (listed.empty()) return;
    const std::string id = m_customerId.toStdString();
    // The list's size stands for "not found", as when the search has hidden the chosen customer.
    // The choice then goes to the first one listed, whatever the step.
    std::size_t at = listed.size();
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (m_customers[listed[i]].id == id) at = i;
    std::size_t next = 0;
    if (at < listed.size()) {
        // Signed arithmetic, so that step -1 from position 0 gives -1 and is clamped to 0, where
        // an unsigned value would wrap. With three listed, step 1 from position 2 gives 3 and is
        // held at 2.
        const auto moved = static_cast<long long>(at) + step;
        next = static_cast<std::size_t>(
            std::clamp<long long>(moved, 0, static_cast<long long>(listed.size()) - 1));
    }
    setCustomerId(qs(m_customers[listed[next]].id));
}

void CustomersModel::readAccount() {
    // With no customer chosen the bills are emptied without a store read.
    m_bills = m_customerId.isEmpty() ? std::vector<CustomerBill>()
                                     : customerBills(m_store, m_customerId.toStdString());
}

QVariantMap CustomersModel::account() const {
    const std::string id = m_customerId.toStdString();
    const CustomerEntry* chosen = nullptr;
    for (const CustomerEntry& c : m_customers)
        if (c.id == id) chosen = &c;
    // No choice, or an id that is not among the loaded customers, gives an empty map. The whole
    // list is searched, so a search that hides the customer does not close the account.
    if (!chosen) return {};
    QVariantList bills;
    for (const CustomerBill& b : m_bills) {
        const std::optional<std::int64_t> at = readStoredTime(b.soldAt);
        bills.append(QVariantMap{
            {QStringLiteral("saleId"), qs(b.saleId)},
            {QStringLiteral("number"), qs(b.number)},
            {QStringLiteral("time"),
             at ? home::formatDateTime(home::localDateTime(*at), m_language.locale()) : QString()},
            {QStringLiteral("total"),
             (b.isReturn ? QStringLiteral("-") : QString()) + qs(formatAmount(b.total))},
            {QStringLiteral("credit"),
             b.credit == 0
                 ? QString()
                 : (b.isReturn ? QStringLiteral("-") : QString()) + qs(formatAmount(b.credit))},
            {QStringLiteral("here"), b.here},
            {QStringLiteral("isReturn"), b.isReturn}});
    }
    const auto credit = m_credit.find(id);
    return {
        {QStringLiteral("name"), qs(chosen->name)},
        {QStringLiteral("phone"), qs(chosen->phone.value_or(""))},
        {QStringLiteral("credit"), qs(formatAmount(credit == m_credit.end() ? 0 : credit->second))},
        {QStringLiteral("bills"), bills}};
}

}  // namespace quendrix
