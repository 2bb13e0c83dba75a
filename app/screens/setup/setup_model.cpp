/*
 * Links this device to a business, by signing in or by a pairing code, and then runs the first
 * sync. Both ways build a request body, send it as a job and pass the answer to storeLink, which
 * writes the link, empties the form's secrets and starts the sync; its end comes back through
 * syncEnded. m_linking lets one attempt run at a time, so each way out has to reset it. An answer
 * refused over unsent changes is held until the user gives them up in two steps or keeps them.
 */
#include "app/screens/setup/setup_model.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/host/url_scheme.h"
#include "core/net/api_client.h"
#include "core/net/device_descriptor.h"
#include "core/sync/business_switch.h"
#include "core/sync/device_link.h"
#include "core/text/text_table.h"

namespace quendrix {

namespace {

const char* const kNoConnection = "ویب سائٹ سے رابطہ نہیں ہو سکا۔ انٹرنیٹ دیکھیں۔";
const char* const kTooManyTries = "بہت زیادہ غلط کوششیں ہو گئیں۔ %1 منٹ بعد دوبارہ کوشش کریں۔";
const char* const kNotAPairCode =
    "جوڑنے کا کوڈ 8 سے 12 حروف، ہندسوں یا \"-\" کا ہوتا ہے، جیسے ABCD-1234۔";
const QString kDeviceNameKey = QStringLiteral("device_name");
const char* const kTooManyTriesLater =
    "بہت زیادہ غلط کوششیں ہو گئیں۔ تھوڑی دیر بعد دوبارہ کوشش کریں۔";

// The website holds sign-in or pairing back after too many wrong tries: the till says so in
// its own words and language, with the wait in whole minutes, rather than in the website's
// English.
QString tooManyTriesText(const Language& language, const ApiError& e) {
    if (!e.retryAfterSeconds()) return language.tr(QString::fromUtf8(kTooManyTriesLater));
    // Rounded up, so the user is not sent back too early: 61 seconds give (61 + 59) / 60 = 2
    // minutes. 0 seconds would give 0 and is raised to 1.
    const qint64 minutes = std::max<qint64>(1, (*e.retryAfterSeconds() + 59) / 60);
    return language.tr(QString::fromUtf8(kTooManyTries)).arg(minutes);
}

QString stripTrailingSlashes(QString s) {
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// Turns the website's list into rows for the screen. Anything but an array gives an empty list,
// and an entry without a field gets an empty text there.
QVariantList toList(const Json& businesses) {
    QVariantList list;
    if (!businesses.is_array()) return list;
    for (const Json& b : businesses) {
        QVariantMap m;
        auto text = [&](const char* key) {
            if (!b.is_object() || !b.contains(key)) return QString();
            const Json& v = b[key];
            // A value that is not a string is shown as its JSON text: a code sent as the number 12
            // becomes "12", and signIn later sends it back as a string.
            return v.is_string() ? QString::fromStdString(v.get<std::string>())
                                 : QString::fromStdString(v.dump());
        };
        m[QStringLiteral("code")] = text("code");
        m[QStringLiteral("name")] = text("name");
        list << m;
    }
    return list;
}

}  // namespace

// The form's server is read from m_site because the parameter `site` has been moved from by then.
// This works while m_site is declared before m_formServer, as members are initialised in the order
// of their declaration.
SetupModel::SetupModel(LocalStore& store, Language& language, Jobs& jobs, Preferences& preferences,
                       SiteAccess site, SyncTrigger sync, QString platform, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_language(language),
      m_jobs(jobs),
      m_preferences(preferences),
      m_site(std::move(site)),
      m_sync(std::move(sync)),
      m_platform(std::move(platform)),
      m_formServer(m_site.websiteUrl) {
    connect(&m_language, &Language::changed, this, &SetupModel::hintChanged);
}

QString SetupModel::noAccountHint() const {
    return m_language.code() == QStringLiteral("en") ? QString::fromStdString(noAccountEnglish())
                                                     : QString::fromStdString(noAccountText());
}

// Signals only a real change, so a field bound both ways does not set off another round. The same
// signal makes the screen read canSubmit again.
void SetupModel::setLogin(const QString& v) {
    if (v == m_login) return;
    m_login = v;
    Q_EMIT formChanged();
}

void SetupModel::setPassword(const QString& v) {
    if (v == m_password) return;
    m_password = v;
    Q_EMIT formChanged();
}

void SetupModel::setTwoFactorCode(const QString& v) {
    if (v == m_twoFactorCode) return;
    m_twoFactorCode = v;
    Q_EMIT formChanged();
}

void SetupModel::setPairCode(const QString& v) {
    if (v == m_pairCode) return;
    m_pairCode = v;
    Q_EMIT formChanged();
}

// Trimmed as pairWithCode trims it, so spaces around a pasted code don't count against it.
bool SetupModel::pairCodeValid() const { return isPairCode(m_pairCode.trimmed()); }

// A stored name of nothing but spaces counts as not chosen.
QString SetupModel::deviceName() const {
    const QString chosen = m_preferences.value(kDeviceNameKey).value_or(QString());
    return chosen.trimmed().isEmpty() ? defaultDeviceName() : chosen.trimmed();
}

void SetupModel::setDeviceName(const QString& v) {
    // Compared with the name in effect, so confirming the shown default stores nothing and it
    // keeps following the language. Emptying the field stores an empty text, which brings the
    // default back.
    if (v.trimmed() == deviceName()) return;
    m_preferences.setValue(kDeviceNameKey, v.trimmed());
    Q_EMIT formChanged();
}

void SetupModel::setOffers(bool retry, int unsentToLose) {
    // A pending second question counts as a change even when both values are the same, since each
    // call that gets past here also takes that question back.
    if (retry == m_retryShown && unsentToLose == m_unsentToLose && !m_giveUpAsked) return;
    m_retryShown = retry;
    m_unsentToLose = unsentToLose;
    m_giveUpAsked = false;
    Q_EMIT offersChanged();
}

void SetupModel::askGiveUpUnsent() {
    // There must be an answer to store later, and no link under way; a repeated press changes
    // nothing.
    if (m_heldAnswer.is_null() || m_linking || m_giveUpAsked) return;
    m_giveUpAsked = true;
    Q_EMIT offersChanged();
}

void SetupModel::keepUnsent() {
    // Without a held answer the two give-up steps do nothing, so linking to the other business
    // takes a new request.
    m_heldAnswer = Json();
    m_heldAddress.clear();
    setOffers(false, 0);
}

void SetupModel::pairTyped() {
    if (!pairCodeValid()) {
        Q_EMIT refused(QString::fromUtf8(kNotAPairCode));
        return;
    }
    pairWithCode();
}

void SetupModel::linkGivingUpUnsent() {
    if (m_heldAnswer.is_null() || m_linking || !m_giveUpAsked) return;
    // Taken out of the member before use, so one held answer can be stored once only. No new
    // request is made: the answer received earlier is stored again, this time with leave to lose
    // the unsent changes.
    const Json answer = std::exchange(m_heldAnswer, Json());
    setLinking(true);
    Q_EMIT started();
    storeLink(m_heldAddress, answer, true, [this] { setLinking(false); });
}

bool SetupModel::canSubmit() const { return !m_login.isEmpty() && !m_password.isEmpty(); }

void SetupModel::setLinking(bool linking) {
    if (linking == m_linking) return;
    m_linking = linking;
    Q_EMIT linkingChanged();
}

void SetupModel::setStep(const QString& step, QVariantList businesses) {
    // Step and businesses share one signal, so both are set before it is sent and the screen never
    // pairs a new step with the old list.
    m_step = step;
    m_businesses = std::move(businesses);
    Q_EMIT stepChanged();
}

QString SetupModel::defaultDeviceName() const {
    const char* name = m_platform == QStringLiteral("windows")   ? "کمپیوٹر"
                       : m_platform == QStringLiteral("android") ? "موبائل"
                                                                 : "کاؤنٹر 1";
    return m_language.tr(QString::fromUtf8(name));
}

// Given "/till?pair=abcd-1234", an accepted code is kept as ABCD-1234 and "/till" is returned. A
// `pair` that is not accepted is not kept but still leaves the address, and a `code` is only
// removed, not read. The fragment goes with the query.
QString SetupModel::readDeepLink(const QString& startAddress) {
    if (startAddress.isEmpty()) return startAddress;
    const QUrl url(startAddress);
    if (!url.isValid()) return startAddress;
    const QUrlQuery query(url);
    const QString pair = query.queryItemValue(QStringLiteral("pair"), QUrl::FullyDecoded);
    if (isPairCode(pair)) m_pendingPairCode = pair.toUpper();
    const bool clean = !pair.isEmpty() ||
                       !query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).isEmpty();
    if (!clean) return startAddress;
    QUrl shown(url);
    shown.setQuery(QString());
    shown.setFragment(QString());
    return shown.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void SetupModel::takePendingPairCode() {
    // Replaces whatever the form holds, also with an empty text when no code is pending.
    m_pairCode = m_pendingPairCode;
    Q_EMIT formChanged();
}

void SetupModel::pairWithCode(std::function<void()> done) {
    if (m_linking) return;
    setLinking(true);
    setOffers(false, 0);
    Q_EMIT started();
    // The form's server comes first, then the one the site access names. The choice is announced
    // before the request, so it stands even if the request fails.
    QString address = m_formServer.trimmed();
    if (address.isEmpty()) address = m_site.server().trimmed();
    address = stripTrailingSlashes(address);
    Q_EMIT addressChosen(address);

    // The common end of all outcomes past this point. It drops the code from the start address but
    // leaves the form's own code alone. `done` is captured by value because the callbacks outlive
    // this call.
    auto finish = [this, done] {
        m_pendingPairCode.clear();
        setLinking(false);
        if (done) done();
    };
    Json body;
    try {
        // The descriptor reads (and may first write) the installation's id in the store.
        const Json descriptor = deviceDescriptor(m_store, deviceName().toStdString());
        body = makePairBody(descriptor, m_pairCode.trimmed().toUpper().toStdString());
    } catch (...) {
        showFailure(std::current_exception(), false);
        finish();
        return;
    }
    const std::string base = address.toStdString();
    m_jobs.run(
        this,
        [base, body, transport = m_site.transport] {
            // The job works on copies of the address, the body and the transport and does not
            // touch the model, which belongs to the UI thread.
            return makeApiClient(ApiClientConfig{base, {}, transport})->pairDevice(body);
        },
        [this, address, finish](Json answer) {
            Q_EMIT requestEnded(nullptr);
            // Dropped now because `finish` comes only after the first sync, and a code the website
            // has already answered should not stay pending until then.
            m_pendingPairCode.clear();
            saveLink(address, answer, finish);
        },
        [this, finish](std::exception_ptr error) {
            Q_EMIT requestEnded(error);
            showFailure(error, false);
            // The code stays in the form so that it can be sent again as it is.
            try {
                // Rethrown to learn its type. Only a lost connection offers a retry; the other
                // errors have been reported above and are let go here.
                std::rethrow_exception(error);
            } catch (const ApiError& e) {
                if (e.isOffline()) setOffers(true, 0);
            } catch (...) {
            }
            finish();
        });
}

// Used twice when a login has several businesses: first with the login, then with the chosen
// business code and the ticket from the first reply.
void SetupModel::signIn(const QString& businessCode) {
    if (m_linking) return;
    // The form is not sent while the login or the password is empty.
    if (businessCode.isEmpty() && !canSubmit()) return;
    setLinking(true);
    setOffers(false, 0);
    Q_EMIT started();
    QString address = m_site.websiteUrl;
    if (address.isEmpty()) address = m_site.server();
    address = stripTrailingSlashes(address);
    Q_EMIT addressChosen(address);

    const bool withBusiness = !businessCode.isEmpty();
    Json body;
    try {
        const Json descriptor = deviceDescriptor(m_store, deviceName().toStdString());
        // With a business chosen, the ticket stands in for login and password. Otherwise the login
        // is trimmed but the password goes as typed, since spaces can be part of it.
        body = withBusiness
                   ? makeBusinessChoiceBody(descriptor, m_ticket.toStdString(),
                                            Json(businessCode.toStdString()))
                   : makeSignInBody(descriptor, m_login.trimmed().toStdString(),
                                    m_password.toStdString(), m_twoFactorCode.toStdString());
    } catch (...) {
        showFailure(std::current_exception(), withBusiness);
        setLinking(false);
        return;
    }
    const std::string base = address.toStdString();
    m_jobs.run(
        this,
        [base, body, transport = m_site.transport] {
            return makeApiClient(ApiClientConfig{base, {}, transport})->appSignIn(body);
        },
        [this, address](Json answer) {
            Q_EMIT requestEnded(nullptr);
            // The ticket has served its purpose, and the step goes back so that the setup screen
            // next opens on the login form.
            m_ticket.clear();
            setStep(QStringLiteral("login"), {});
            saveLink(address, answer, [this] { setLinking(false); });
        },
        [this, withBusiness](std::exception_ptr error) {
            Q_EMIT requestEnded(error);
            try {
                std::rethrow_exception(error);
            } catch (const ApiError& e) {
                // The question which business to link arrives as an error but is not shown as a
                // failure. The ticket is kept for the second call, and becomes empty if the reply
                // has none as a string.
                if (e.isBusinessChoice()) {
                    const Json& data = e.data();
                    m_ticket = data.contains("ticket") && data["ticket"].is_string()
                                   ? QString::fromStdString(data["ticket"].get<std::string>())
                                   : QString();
                    setStep(QStringLiteral("choose"),
                            toList(data.contains("businesses") ? data["businesses"] : Json()));
                    // Must be released here, or signIn with the chosen code would return at its
                    // first check.
                    setLinking(false);
                    return;
                }
            } catch (...) {
            }
            showFailure(error, withBusiness);
            setLinking(false);
        });
}

void SetupModel::backToLogin() { setStep(QStringLiteral("login"), {}); }

void SetupModel::showFailure(const std::exception_ptr& error, bool businessGiven) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        // Once asked for, the two-step field stays on the screen for later tries.
        if (e.needsTwoFactorCode() && !m_twoStepShown) {
            m_twoStepShown = true;
            Q_EMIT twoStepShownChanged();
        }
    } catch (...) {
    }
    // A failed business choice gives up its ticket and starts over from the login, whatever the
    // error was.
    if (businessGiven) {
        m_ticket.clear();
        setStep(QStringLiteral("login"), {});
    }
    Q_EMIT failed(error);
}

// The first matching handler wins, so the specific types stand before std::exception. The
// unsent-changes text is itself looked up in the text table and then filled with the count.
QString SetupModel::failureMessage(const std::exception_ptr& error) const {
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const UnsentChangesError& e) {
        message = m_language.tr(QString::fromUtf8(e.what())).arg(e.count());
    } catch (const ApiError& e) {
        // Only the no-answer text goes through the text table; the website's own message is picked
        // by language code instead.
        if (e.isOffline())
            message = m_language.tr(QString::fromUtf8(e.noAnswerMessage(kNoConnection)));
        else if (e.isTooManyTries())
            message = tooManyTriesText(m_language, e);
        else
            message = QString::fromStdString(e.messageIn(m_language.code().toStdString()));
    } catch (const std::exception& e) {
        message = QString::fromStdString(e.what());
    } catch (...) {
        message = QStringLiteral("Unexpected failure");
    }
    return message;
}

void SetupModel::saveLink(const QString& address, const Json& answer, std::function<void()> done) {
    storeLink(address, answer, false, std::move(done));
}

void SetupModel::storeLink(const QString& address, const Json& answer, bool giveUpUnsent,
                           std::function<void()> done) {
    try {
        // Has to be asked before linkToBusiness, which replaces the stored link the answer is
        // compared with.
        const bool anotherBusiness = !isSameBusiness(m_store, answer);
        linkToBusiness(m_store, address.toStdString(), answer, giveUpUnsent);
        Q_EMIT linkStored(anotherBusiness);
    } catch (const UnsentChangesError& e) {
        // Kept for linkGivingUpUnsent. `done` must still run, because it ends the linking state
        // and askGiveUpUnsent refuses while that lasts.
        m_heldAddress = address;
        m_heldAnswer = answer;
        setOffers(false, static_cast<int>(e.count()));
        Q_EMIT failed(std::current_exception());
        if (done) done();
        return;
    } catch (...) {
        showFailure(std::current_exception(), false);
        if (done) done();
        return;
    }
    // Emptied only once the link is stored, so a failed attempt leaves the form filled for another
    // try. The login stays.
    m_password.clear();
    m_pairCode.clear();
    m_twoFactorCode.clear();
    Q_EMIT formChanged();
    setOffers(false, 0);
    Q_EMIT leftSetup();
    syncAfterLink(std::move(done));
}

void SetupModel::syncAfterLink(std::function<void()> done) {
    // A sync already under way was started under the previous link: the new link's own sync
    // (which pushes the unsent outbox with the new token) runs once it has ended.
    const bool earlierSync = m_sync.running();
    // With a sync under way, its end calls syncAfterLink again, which then starts the new link's
    // sync, and only the end of that one runs `done`. The running state must therefore be off
    // before syncEnded is called. The callback is set before runVisible so that even an immediate
    // end finds it.
    m_afterSync = [this, done, earlierSync] {
        if (earlierSync)
            syncAfterLink(done);
        else if (done)
            done();
    };
    if (!earlierSync) m_sync.runVisible();
}

void SetupModel::syncEnded() {
    // Emptied before the call because `next` may put a new callback there through syncAfterLink,
    // which clearing afterwards would wipe out. A sync that no link waits for finds nothing and
    // does nothing.
    if (auto next = std::exchange(m_afterSync, nullptr)) next();
}

}  // namespace quendrix
