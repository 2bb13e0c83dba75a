// The setup screen: signing in (with the two-step code and the business choice) or
// pairing with a code from the start address, then storing the link. Given the store, the
// text lookup, the jobs, the preferences, the website and the sync; UI thread only; the
// requests run as jobs.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

#include "app/controller/screen_services.h"
#include "core/store/local_store.h"

namespace quendrix {

class SetupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString step READ step NOTIFY stepChanged)
    Q_PROPERTY(QVariantList businesses READ businesses NOTIFY stepChanged)
    Q_PROPERTY(bool twoStepShown READ twoStepShown NOTIFY twoStepShownChanged)
    Q_PROPERTY(bool linking READ linking NOTIFY linkingChanged)
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString twoFactorCode READ twoFactorCode WRITE setTwoFactorCode NOTIFY formChanged)
    Q_PROPERTY(QString pairCode READ pairCode WRITE setPairCode NOTIFY formChanged)
    Q_PROPERTY(bool pairCodeValid READ pairCodeValid NOTIFY formChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY formChanged)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY offersChanged)
    Q_PROPERTY(int unsentToLose READ unsentToLose NOTIFY offersChanged)
    // Giving the unsent changes up was pressed once: the screen asks a second time.
    Q_PROPERTY(bool giveUpAsked READ giveUpAsked NOTIFY offersChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString noAccountHint READ noAccountHint NOTIFY hintChanged)

  public:
    SetupModel(LocalStore& store, Language& language, Jobs& jobs, Preferences& preferences,
               SiteAccess site, SyncTrigger sync, QString platform, QObject* parent = nullptr);

    QString step() const { return m_step; }
    QVariantList businesses() const { return m_businesses; }
    bool twoStepShown() const { return m_twoStepShown; }
    bool linking() const { return m_linking; }
    QString login() const { return m_login; }
    void setLogin(const QString& v);
    QString password() const { return m_password; }
    void setPassword(const QString& v);
    QString twoFactorCode() const { return m_twoFactorCode; }
    void setTwoFactorCode(const QString& v);
    QString pairCode() const { return m_pairCode; }
    void setPairCode(const QString& v);
    // The typed code has the pairing code's form (8 to 12 letters, digits or "-").
    bool pairCodeValid() const;
    // The name this device is linked under: the one the shop chose, else the default.
    QString deviceName() const;
    void setDeviceName(const QString& v);
    // A pairing failed for want of a connection: the same code can be sent again.
    bool retryShown() const { return m_retryShown; }
    // Linking to another business was held back: this many unsent changes would be lost.
    int unsentToLose() const { return m_unsentToLose; }
    bool giveUpAsked() const { return m_giveUpAsked; }
    QString pendingPairCode() const { return m_pendingPairCode; }
    QString formServer() const { return m_formServer; }
    // Tells a user without an account to make one on the website (names its domain).
    QString noAccountHint() const;
    // The login and the password are both filled.
    bool canSubmit() const;

    // Reads `pair` from the start address: 8 to 12 letters, digits or "-" become the
    // pending pairing code in upper case. Returns the address to show afterwards: its
    // path alone when `pair` or `code` had a value, otherwise the address unchanged.
    QString readDeepLink(const QString& startAddress);
    // The controller's start-up puts the pending code into the form.
    void takePendingPairCode();
    // Links with the form's pairing code; `done` runs once everything has ended
    // (after the first sync on success).
    void pairWithCode(std::function<void()> done = {});
    // Signs in with the typed login, or, given a business code, with the held ticket.
    Q_INVOKABLE void signIn(const QString& businessCode = QString());
    Q_INVOKABLE void backToLogin();
    // Pairs with the code typed on the setup screen, or says what a code looks like.
    Q_INVOKABLE void pairTyped();
    // The first press on giving the unsent changes up: nothing is lost yet, the screen asks
    // again in plain words.
    Q_INVOKABLE void askGiveUpUnsent();
    // The second question answered no: the link stays as it was, the changes stay unsent.
    Q_INVOKABLE void keepUnsent();
    // The second question answered yes: links to the other business held back by unsent
    // changes, giving those changes up. Does nothing unless askGiveUpUnsent came first.
    Q_INVOKABLE void linkGivingUpUnsent();
    // Stores the link answer `answer` got from `address`, shows home and runs the
    // first visible sync; `done` runs after that sync.
    void saveLink(const QString& address, const Json& answer, std::function<void()> done = {});

    // The device name sent with a linking request, in the language shown now.
    QString defaultDeviceName() const;
    // A failure of signing in, pairing or storing the link as the error line shows it, in
    // the language shown now: the website's own words in it, a wait in whole minutes.
    QString failureMessage(const std::exception_ptr& error) const;
    // The controller's sync run has ended (the first sync of a new link waits for it).
    void syncEnded();

  Q_SIGNALS:
    void stepChanged();
    void twoStepShownChanged();
    void linkingChanged();
    void formChanged();
    void hintChanged();
    void offersChanged();
    // A request begins: the error line is cleared.
    void started();
    // A refusal as the Urdu text of the text table, or a failure whose message is
    // failureMessage (made again after a language switch).
    void refused(const QString& urduMessage);
    void failed(const std::exception_ptr& error);
    // The address the device's requests go to from now on.
    void addressChosen(const QString& address);
    // A request to the website has ended (nullptr: it answered).
    void requestEnded(const std::exception_ptr& error);
    // The link is stored (the controller reads it again; another business's bills go).
    void linkStored(bool anotherBusiness);
    // The form is done with: the till shows home while the first sync runs.
    void leftSetup();

  private:
    void setLinking(bool linking);
    void setStep(const QString& step, QVariantList businesses);
    void showFailure(const std::exception_ptr& error, bool businessGiven);
    void setOffers(bool retry, int unsentToLose);
    void storeLink(const QString& address, const Json& answer, bool giveUpUnsent,
                   std::function<void()> done);
    // Runs the first visible sync of a new link, after one still under way; then `done`.
    void syncAfterLink(std::function<void()> done);

    LocalStore& m_store;
    Language& m_language;
    Jobs& m_jobs;
    Preferences& m_preferences;
    SiteAccess m_site;
    SyncTrigger m_sync;
    QString m_platform;
    std::function<void()> m_afterSync;  // the first sync of a new link, once a sync ends
    QString m_step = QStringLiteral("login");
    QVariantList m_businesses;
    QString m_ticket;
    bool m_twoStepShown = false;
    bool m_linking = false;
    QString m_login;
    QString m_password;
    QString m_twoFactorCode;
    QString m_pairCode;
    QString m_formServer;
    QString m_pendingPairCode;
    bool m_retryShown = false;
    int m_unsentToLose = 0;
    bool m_giveUpAsked = false;
    // The answer of a link to another business held back by unsent changes.
    QString m_heldAddress;
    Json m_heldAnswer;
};

}  // namespace quendrix
