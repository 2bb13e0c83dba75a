// The cashier lock: the lock screen over the till (a cashier picks their name and types
// their PIN), the lock by key and after the idle time, and the managing screen's cashiers
// and idle time. The rules are core/cashier's; this model keeps the book, signs a cashier in
// and says who saves the next bill. Given only the store and the language. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/cashier/bill_cashier.h"
#include "core/cashier/cashier_book.h"

namespace quendrix {

class Language;

class CashierLockModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    // Per cashier: id, name, hasPin.
    Q_PROPERTY(QVariantList cashiers READ cashiers NOTIFY cashiersChanged)
    // The cashier chosen on the lock screen (an index into cashiers).
    Q_PROPERTY(int chosen READ chosen WRITE setChosen NOTIFY chosenChanged)
    // The cashier signed in now; empty when none.
    Q_PROPERTY(QString cashierName READ cashierName NOTIFY signedInChanged)
    Q_PROPERTY(int idleMinutes READ idleMinutes WRITE setIdleMinutes NOTIFY cashiersChanged)
    Q_PROPERTY(QVariantList idleChoices READ idleChoices CONSTANT)
    // A cashier exists: the till can be locked by its key.
    Q_PROPERTY(bool canLock READ canLock NOTIFY cashiersChanged)
    // The lock screen's or the managing screen's line (a refusal), in the shown language.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

  public:
    CashierLockModel(LocalStore& store, Language* language, QObject* parent = nullptr);

    bool locked() const { return m_locked; }
    QVariantList cashiers() const;
    int chosen() const { return m_chosen; }
    void setChosen(int index);
    QString cashierName() const;
    int idleMinutes() const { return m_book.idleMinutes; }
    void setIdleMinutes(int minutes);
    QVariantList idleChoices() const;
    bool canLock() const { return !m_book.cashiers.empty(); }
    QString message() const;

    // Locks the till (the key, the idle time); no-op without cashiers.
    Q_INVOKABLE void lock();
    // Signs the chosen cashier in with `pin` and opens the till; false when refused.
    Q_INVOKABLE bool unlock(const QString& pin);
    // Moves the lock screen's choice by `step`, staying within the list.
    Q_INVOKABLE void moveChoice(int step);

    // The managing screen. Each returns false (and sets message) when refused.
    Q_INVOKABLE bool addCashier(const QString& name);
    Q_INVOKABLE void removeCashier(const QString& id);
    Q_INVOKABLE bool setPin(const QString& id, const QString& pin);
    Q_INVOKABLE void clearMessage();

    // Who saves the next bill: the signed-in cashier, or none.
    std::optional<CashierMark> cashierMark() const;
    // A key, a click or a touch anywhere: the idle time starts again.
    void noteActivity();
    // Locks when the idle time has passed (the timer calls it every second).
    void checkIdle();

  Q_SIGNALS:
    void lockedChanged();
    void cashiersChanged();
    void chosenChanged();
    void signedInChanged();
    void messageChanged();

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Writes the book; false (with the message) when it cannot be written.
    bool keep();
    // Applies `change` to the book and keeps it; a refusal or a failed write leaves the book
    // as it was and says why in the message.
    bool editBook(const std::function<void()>& change);
    void setMessage(const char* urdu, qint64 arg = -1);
    void setLocked(bool locked);

    LocalStore& m_store;
    Language* m_language;
    CashierBook m_book;
    bool m_locked = false;
    int m_chosen = 0;
    QString m_signedInId;
    QString m_messageSource;  // Urdu source text; empty: no message
    qint64 m_messageArg = -1;
    qint64 m_lastActivity = 0;
    QTimer m_idleTimer;
};

}  // namespace quendrix
