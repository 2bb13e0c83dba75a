/*
 * Keeps the cashier book in memory, writes it to the store after each change, and decides from it
 * who is signed in and whether the till is locked. Managing edits go through editBook, which puts
 * the old book back when the write fails. Input events seen by an application-wide filter stamp
 * m_lastActivity, and a timer compares that stamp with the idle time and calls lock. Signing in
 * goes through unlock, which checks the PIN of the cashier at m_chosen and records their id;
 * cashierName and cashierMark look that id up in the book.
 */
#include "app/models/cashier_lock_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariantMap>

#include "app/controller/language.h"
#include "core/platform/clock.h"
#include "core/sales/business_rule_error.h"

namespace quendrix {

namespace {

// Urdu source text: message() passes it through the language's tr when it is read.
const char* const kBookNotSavedText = "کیشیئر کی فائل محفوظ نہیں ہو سکی۔";
constexpr int kIdleCheckMs = 1000;

}  // namespace

CashierLockModel::CashierLockModel(LocalStore& store, Language* language, QObject* parent)
    : QObject(parent), m_store(store), m_language(language), m_book(readCashierBook(store)) {
    // With a PIN set, nobody works at the till before signing in.
    m_locked = anyPin(m_book);
    m_lastActivity = nowMillis();
    connect(m_language, &Language::changed, this, &CashierLockModel::messageChanged);
    // Installed on the application object, the filter sees input for every window and item of the
    // UI thread, so none of them has to report activity itself.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    m_idleTimer.setInterval(kIdleCheckMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &CashierLockModel::checkIdle);
    m_idleTimer.start();
}

QVariantList CashierLockModel::cashiers() const {
    QVariantList list;
    for (const Cashier& c : m_book.cashiers)
        list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(c.id)},
                                {QStringLiteral("name"), QString::fromStdString(c.name)},
                                {QStringLiteral("hasPin"), c.pin.has_value()}});
    return list;
}

void CashierLockModel::setChosen(int index) {
    // An index outside the list is ignored, which also covers an empty list. An unchanged choice
    // returns too, so it leaves the message standing.
    if (index < 0 || index >= static_cast<int>(m_book.cashiers.size()) || index == m_chosen) return;
    m_chosen = index;
    clearMessage();
    Q_EMIT chosenChanged();
}

void CashierLockModel::moveChoice(int step) {
    const int last = static_cast<int>(m_book.cashiers.size()) - 1;
    // With three cashiers and the last one chosen, a step of 1 gives clamp(3, 0, 2) = 2 and
    // nothing changes. Without cashiers last is -1; the max keeps the upper bound from falling
    // below the lower, which std::clamp does not allow.
    setChosen(std::clamp(m_chosen + step, 0, std::max(0, last)));
}

QString CashierLockModel::cashierName() const {
    for (const Cashier& c : m_book.cashiers)
        if (QString::fromStdString(c.id) == m_signedInId) return QString::fromStdString(c.name);
    return {};
}

void CashierLockModel::setIdleMinutes(int minutes) {
    if (minutes == m_book.idleMinutes) return;
    const int before = m_book.idleMinutes;
    try {
        // The qualifier is needed: inside the class the plain name finds this member, not the free
        // function that checks the value.
        quendrix::setIdleMinutes(m_book, minutes);
    } catch (const std::invalid_argument&) {
        return;
    }
    // The signal goes out after a failed write as well, so a bound control returns to the old
    // value.
    if (!keep()) m_book.idleMinutes = before;
    Q_EMIT cashiersChanged();
}

QVariantList CashierLockModel::idleChoices() const {
    QVariantList list;
    for (int minutes : kIdleChoices) list.append(minutes);
    return list;
}

QString CashierLockModel::message() const {
    if (m_messageSource.isEmpty()) return {};
    // Translated at each read, so a message already on the screen follows a language change. An
    // argument below 0 means the text takes no number.
    const QString text = m_language->tr(m_messageSource);
    return m_messageArg >= 0 ? text.arg(m_messageArg) : text;
}

void CashierLockModel::setMessage(const char* urdu, qint64 arg) {
    m_messageSource = QString::fromUtf8(urdu);
    m_messageArg = arg;
    Q_EMIT messageChanged();
}

void CashierLockModel::clearMessage() {
    if (m_messageSource.isEmpty()) return;
    m_messageSource.clear();
    Q_EMIT messageChanged();
}

void CashierLockModel::setLocked(bool locked) {
    if (locked == m_locked) return;
    m_locked = locked;
    Q_EMIT lockedChanged();
}

bool CashierLockModel::keep() {
    try {
        writeCashierBook(m_store, m_book);
        return true;
    } catch (const std::exception&) {
        // The book in memory is left as it is; putting back an earlier state is up to the caller.
        setMessage(kBookNotSavedText);
        return false;
    }
}

void CashierLockModel::lock() {
    if (!canLock()) return;
    clearMessage();
    // The choice starts at the cashier who was signed in.
    for (std::size_t i = 0; i < m_book.cashiers.size(); ++i)
        if (QString::fromStdString(m_book.cashiers[i].id) == m_signedInId) {
            m_chosen = static_cast<int>(i);
            Q_EMIT chosenChanged();
        }
    setLocked(true);
}

bool CashierLockModel::unlock(const QString& pin) {
    if (!m_locked || m_chosen >= static_cast<int>(m_book.cashiers.size())) return false;
    const std::string id = m_book.cashiers[static_cast<std::size_t>(m_chosen)].id;
    // The check gets the current time because a cashier may have to wait after wrong tries.
    const PinCheck check = checkCashierPin(m_book, id, pin.toStdString(), nowMillis());
    // A wrong try counts across a restart.
    if (check.outcome != PinCheck::Outcome::Waiting && !keep()) return false;
    switch (check.outcome) {
        case PinCheck::Outcome::Accepted:
            m_signedInId = QString::fromStdString(id);
            clearMessage();
            Q_EMIT signedInChanged();
            // Idle time is counted from the sign-in.
            noteActivity();
            setLocked(false);
            return true;
        case PinCheck::Outcome::Refused:
            if (check.waitSeconds > 0)
                setMessage(kPinWaitText, check.waitSeconds);
            else
                setMessage(kPinWrongText);
            return false;
        case PinCheck::Outcome::Waiting:
            setMessage(kPinWaitText, check.waitSeconds);
            return false;
    }
    return false;
}

bool CashierLockModel::editBook(const std::function<void()>& change) {
    // A whole copy, so a failed write can be undone whatever `change` did to the book.
    const CashierBook before = m_book;
    try {
        change();
    } catch (const BusinessRuleError& e) {
        setMessage(e.what());
        return false;
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (!keep()) {
        m_book = before;
        return false;
    }
    clearMessage();
    Q_EMIT cashiersChanged();
    return true;
}

bool CashierLockModel::addCashier(const QString& name) {
    return editBook([&] { quendrix::addCashier(m_book, name.toStdString()); });
}

void CashierLockModel::removeCashier(const QString& id) {
    if (!editBook([&] { quendrix::removeCashier(m_book, id.toStdString()); })) return;
    if (id == m_signedInId) {
        m_signedInId.clear();
        Q_EMIT signedInChanged();
    }
    // Removing an entry shifts those after it: with three cashiers and index 2 chosen, only 0 and
    // 1 remain. Going back to the first avoids an index past the end or on another person.
    m_chosen = 0;
    Q_EMIT chosenChanged();
}

bool CashierLockModel::setPin(const QString& id, const QString& pin) {
    return editBook([&] { setCashierPin(m_book, id.toStdString(), pin.toStdString()); });
}

std::optional<CashierMark> CashierLockModel::cashierMark() const {
    for (const Cashier& c : m_book.cashiers)
        if (QString::fromStdString(c.id) == m_signedInId) return CashierMark{c.id, c.name};
    // Reached when nobody has signed in, or when the signed-in cashier was removed.
    return std::nullopt;
}

void CashierLockModel::noteActivity() { m_lastActivity = nowMillis(); }

void CashierLockModel::checkIdle() {
    // The test for m_locked matters: lock() on a locked till would clear the message and move the
    // choice back every second while someone is at the lock screen.
    if (!m_locked && idleLockDue(m_book, nowMillis() - m_lastActivity)) lock();
}

bool CashierLockModel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            // One press may pass here several times on its way from window to item; stamping the
            // time again does no harm. Mouse movement alone does not count as activity.
            noteActivity();
            break;
        default:
            break;
    }
    // The base class returns false, so the event goes on to its receiver; returning true would
    // swallow the input.
    return QObject::eventFilter(watched, event);
}

}  // namespace quendrix
