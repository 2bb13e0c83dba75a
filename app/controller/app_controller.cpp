/*
 * Builds and links the parts of the till's interface on the UI thread, then runs it through
 * timers, network events and background jobs. Construction opens the store and registers the
 * screens' models; start() must follow to choose the first screen, load the lists and start the
 * timers. Synchronisation passes through runSync(), whose job works on its own store connection
 * and reports back to the UI thread, where the lists, status and message lines are refreshed. The
 * message lines keep a function that makes their text, so they can be rebuilt when the language
 * changes. Store and network failures from UI actions mostly go through guarded() or showFailure()
 * to the error line.
 */
#include "app/controller/app_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlPropertyMap>

#include "app/controller/appearance.h"
#include "app/controller/day_watch.h"
#include "app/controller/failure_text.h"
#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/controller/network_watch.h"
#include "app/controller/preferences.h"
#include "app/controller/screen_services.h"
#include "app/models/cashier_lock_model.h"
#include "app/models/receipt_printer.h"
#include "app/models/till_model.h"
#include "app/screens/billdetail/bill_detail_model.h"
#include "app/screens/bills/bills_model.h"
#include "app/screens/customers/customers_model.h"
#include "app/screens/help/help_model.h"
#include "app/screens/home/home_model.h"
#include "app/screens/home/panel_model.h"
#include "app/screens/milk/milk_model.h"
#include "app/screens/milkbills/milk_bills_model.h"
#include "app/screens/printer/printer_model.h"
#include "app/screens/screens.h"
#include "app/screens/setup/setup_model.h"
#include "app/screens/shift/shift_model.h"
#include "app/screens/update/update_model.h"
#include "core/net/api_error.h"
#include "core/net/curl_transport.h"
#include "core/platform/clock.h"
#include "core/platform/private_files.h"
#include "core/sales/bills.h"
#include "core/store/backup.h"
#include "core/store/integrity.h"
#include "core/store/record_fields.h"
#include "core/sync/device_link.h"
#include "core/sync/sync_engine.h"

namespace quendrix {

namespace {

// Urdu source texts, translated through tr() only when a line is made. Each is also the key for
// its translation, so rewording one here means its entry in the text table must change with it.
const char* const kSyncing = "سنک ہو رہا ہے…";
const char* const kReceived = "تبدیلیاں آ گئیں…";
const char* const kComplete = "سنک مکمل";
const char* const kSent = "بھیجے";
const char* const kReceivedWord = "وصول";
const char* const kRefused = "رد";
const char* const kSignedOut = "یہ آلہ بند کر دیا گیا ہے یا لاگ اِن ختم ہو گیا۔ دوبارہ سیٹ اپ کریں۔";
const char* const kNoInternet = "انٹرنیٹ نہیں ہے۔ کام جاری رکھیں، بعد میں سنک کریں۔";

}  // namespace

AppController::AppController(const AppConfig& config, QObject* parent)
    : AppController(config, SystemLooks::fromSystem(), parent) {}

// The order of construction matters: the folder comes before the preferences and store inside it,
// the services before the models that refer to them, and the screens before any call to setup(),
// home() or another model accessor.
AppController::AppController(const AppConfig& config, const SystemLooks& looks, QObject* parent)
    : QObject(parent), m_config(config) {
    preparePrivateFolder(m_config.dataDir.toStdString());
    m_prefs = std::make_unique<Preferences>(preferencesPath(m_config.dataDir));
    m_language = new Language(*m_prefs, this);
    m_appearance = new Appearance(*m_prefs, looks, this);
    m_language->applyLanguage();
    m_appearance->applyTheme();
    // The shop's name is worked out from the business record and the language code together, so a
    // change of either one must announce it.
    connect(this, &AppController::linkChanged, this, &AppController::businessNameChanged);
    connect(m_language, &Language::changed, this, &AppController::businessNameChanged);
    connect(m_language, &Language::changed, this, &AppController::retranslateLines);

    m_store = openCheckedStore(storePath().toStdString());
    // The UI thread writes only what a person waits on: a store held elsewhere is told in
    // seconds rather than freezing the screen.
    m_store->setBusyTimeout(kInteractiveBusyTimeout);
    CurlTransportOptions transport;
    // The transport shares this flag with the controller, so cancelNetwork() reaches it with a
    // single store. Shared ownership keeps the flag alive for a job that still holds the
    // transport.
    transport.cancel = m_quitting;
    m_transport = makeCurlTransport(std::move(transport));
    m_jobs = new Jobs(this);
    // Set before the models are built, so that now() holds a real time from the start; the first
    // daily backup takes its date from it too.
    m_now = QDateTime::fromMSecsSinceEpoch(nowMillis());
    m_day = new DayWatch(this);

    // The receipt printer before the till, which follows its settings and last bill.
    m_receipt = new ReceiptPrinter(
        {*m_store, *m_language, *m_prefs, *m_jobs, [this] { return businessName(); }}, this);
    connect(m_receipt, &ReceiptPrinter::failed, this, &AppController::showFailure);
    // The signal carries an Urdu source text. Wrapping it with textOf() lets the note follow a
    // later language switch, which a plain setNote() would not.
    connect(m_receipt, &ReceiptPrinter::noted, this,
            [this](const QString& urdu) { showNote(textOf(urdu)); });
    // The lock model is looked up at each call because it does not exist yet: the screens are
    // registered further down. With no such model, the till gets an empty mark.
    m_till = new TillModel({*m_store, storePath(), *m_jobs, *m_language, *m_prefs, *m_receipt,
                            [this] {
                                CashierLockModel* lock = this->lock();
                                return lock ? lock->cashierMark() : std::optional<CashierMark>();
                            }},
                           this);
    connect(m_till, &TillModel::failed, this, &AppController::showFailure);
    connect(m_till, &TillModel::failureCleared, this, [this] { setError(QString()); });
    connect(m_till, &TillModel::saved, this, &AppController::afterSave);
    connect(m_till, &TillModel::customerCreated, this, &AppController::refreshStatus);
    // Values that change while the program runs (online, API base, server, syncing) are handed
    // over as functions, so a screen reads the current value and not the one at construction.
    const ScreenServices services{
        *m_store,
        *m_language,
        *m_jobs,
        *m_prefs,
        *m_receipt,
        {m_transport, storePath(), m_config.websiteUrl, [this] { return m_online; },
         [this] { return m_apiBase; }, [this] { return m_server; }},
        {[this] { return m_syncing; }, [this] { runSync(false); }},
        detectPlatform()};
    ScreenSetup screens{*this, services, m_screens};
    // Fills m_screens. Until this has run, the accessors such as setup() and home() find no model
    // and return null.
    addScreens(screens);

    m_shownAddress = setup()->readDeepLink(m_config.startAddress);

    m_clockTimer.setInterval(kClockPeriodMs);
    m_syncTimer.setInterval(kSyncPeriodMs);
    m_updateTimer.setInterval(kUpdatePeriodMs);
    // The online flag starts as the system reports it; its events are followed from the
    // end of start-up.
    if (m_config.watchNetwork) {
        // Only the present state is read here. No change handler is attached until watchNetwork(),
        // which compares the state again to catch a change in between.
        m_network = std::make_unique<NetworkWatch>();
        if (m_network->available()) m_online = m_network->online();
    }
    connect(&m_clockTimer, &QTimer::timeout, this, [this] {
        setNow(QDateTime::fromMSecsSinceEpoch(nowMillis()));
        // The time is updated first because this compares its date. If the last backup was asked
        // for on the 14th, the first tick on the 15th asks for another; later ticks that day find
        // equal dates and do nothing.
        if (m_now.date() != m_backupDay) runDailyBackup();
        // A machine that slept through midnight finds the new day at its next tick.
        m_day->check();
    });
    connect(m_day, &DayWatch::dayChanged, this,
            [this](const QString& previous, const QString& today) {
                // The time moves on before the signal goes out, so a listener that reads now()
                // sees the new day.
                setNow(QDateTime::fromMSecsSinceEpoch(nowMillis()));
                Q_EMIT dayChanged(previous, today);
            });
    connect(&m_syncTimer, &QTimer::timeout, this, &AppController::autoSync);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &AppController::cancelNetwork);
    connect(&m_updateTimer, &QTimer::timeout, this,
            [this] { guarded([this] { update()->runUpdateCheck(); }); });
}

QObject* AppController::models() const { return m_screens.models(); }
// The names in these accessors must match those used at registration. A wrong name or a model of
// another type gives null, not an error at build time.
SetupModel* AppController::setup() const { return model<SetupModel>(QStringLiteral("setup")); }
BillsModel* AppController::bills() const { return model<BillsModel>(QStringLiteral("bills")); }
BillDetailModel* AppController::billDetail() const {
    return model<BillDetailModel>(QStringLiteral("billdetail"));
}
HomeModel* AppController::home() const { return model<HomeModel>(QStringLiteral("home")); }
PanelModel* AppController::panel() const { return model<PanelModel>(QStringLiteral("panel")); }
MilkModel* AppController::milk() const { return model<MilkModel>(QStringLiteral("milk")); }
MilkBillsModel* AppController::milkBills() const {
    return model<MilkBillsModel>(QStringLiteral("milkbills"));
}
UpdateModel* AppController::update() const { return model<UpdateModel>(QStringLiteral("update")); }
PrinterModel* AppController::printer() const {
    return model<PrinterModel>(QStringLiteral("printer"));
}
HelpModel* AppController::help() const { return model<HelpModel>(QStringLiteral("help")); }
ShiftModel* AppController::shift() const { return model<ShiftModel>(QStringLiteral("shift")); }
CustomersModel* AppController::customers() const {
    return model<CustomersModel>(QStringLiteral("customers"));
}
CashierLockModel* AppController::lock() const {
    return model<CashierLockModel>(QStringLiteral("lock"));
}

// Everything that could begin new work is stopped first, then the network is cancelled, and only
// then are the jobs waited for. The wait is needed because a running sync posts its progress to
// this object.
AppController::~AppController() {
    m_clockTimer.stop();
    m_syncTimer.stop();
    m_updateTimer.stop();
    m_day->stop();
    m_network.reset();
    // A sync waiting on a silent server is abandoned (a page is stored whole or not at all)
    // rather than waited for.
    cancelNetwork();
    m_jobs->waitForDone();
}

// The flag is never set back, so the transport cannot be used again in this run of the program.
void AppController::cancelNetwork() { m_quitting->store(true); }

QString AppController::storePath() const {
    return m_config.dataDir + QStringLiteral("/business-pos.db");
}

// Runs once; a second call returns at once. The steps after the choice of screen are gathered in
// `rest`, which runs directly or, when a pairing code is waiting, after the pairing has ended.
void AppController::start() {
    if (m_started) return;
    m_started = true;
    reloadLink();
    // reloadLink() sets m_server but leaves m_apiBase alone, so the base address is copied here
    // before any job can capture it.
    m_apiBase = m_server.toStdString();
    const bool linked = hasStoredToken(*m_store);
    setScreen(linked ? QStringLiteral("home") : QStringLiteral("setup"));
    // `linked` is copied and keeps its value from before any pairing, so after a start-up pairing
    // the autoSync() below is not called from here.
    auto rest = [this, linked] {
        refreshStatus();
        guarded([this] {
            // Only the first damaged setting is named, since there is one error line. A failure in
            // a later step replaces this message.
            const auto damaged = damagedSettings(*m_store);
            if (!damaged.empty())
                showError(textOf(QString::fromUtf8(damagedSettingText(damaged[0]))));
        });
        // A screen that cannot read its lists shows why; start-up goes on all the same.
        guarded([this] { m_till->refreshTillLists(); });
        guarded([this] { home()->refreshHome(); });
        // This also records the day, so the first clock tick does not ask for a second backup.
        runDailyBackup();
        m_clockTimer.start();
        m_day->start();
        m_syncTimer.start();
        guarded([this] { update()->runUpdateCheck(); });
        m_updateTimer.start();
        if (linked) autoSync();
        // Comes last because a network change found here may itself call autoSync(); m_syncing
        // keeps that from starting a second run beside the one above.
        if (m_config.watchNetwork) watchNetwork();
        Q_EMIT started();
    };
    if (!linked && !setup()->pendingPairCode().isEmpty()) {
        pairFromStartAddress(rest);
        return;
    }
    rest();
}

void AppController::pairFromStartAddress(const std::function<void()>& then) {
    setup()->takePendingPairCode();
    setScreen(QStringLiteral("loading"));
    setup()->pairWithCode([this, then] {
        // The setup screen is shown only if the loading screen is still up, so a screen chosen
        // during the pairing stays. `then` may be empty, as it is when openStartAddress() calls.
        if (m_screen == QStringLiteral("loading")) setScreen(QStringLiteral("setup"));
        if (then) then();
    });
}

void AppController::openStartAddress(const QString& address) {
    if (address.isEmpty()) return;
    m_shownAddress = setup()->readDeepLink(address);
    if (!m_started) return;  // start-up reads the pending code itself
    bool linked = true;
    if (!guarded([&] { linked = hasStoredToken(*m_store); })) return;
    // A stored token, a linking under way or an address without a code each end the call here. The
    // address shown has been updated by then in every case.
    if (linked || setup()->linking() || setup()->pendingPairCode().isEmpty()) return;
    pairFromStartAddress({});
}

void AppController::watchNetwork() {
    if (!m_network) m_network = std::make_unique<NetworkWatch>();
    if (!m_network->available()) return;
    // The handler is attached before the states are compared. If the controller was created online
    // and the network has gone since, the comparison below runs handleOffline(); equal states do
    // nothing.
    m_network->onChange = [this](bool online) { online ? handleOnline() : handleOffline(); };
    // A change between creation and now counts as the event it was.
    if (m_network->online() != m_online) m_network->online() ? handleOnline() : handleOffline();
}

// Catches every exception type, since one must not pass through Qt's event loop. What the action
// changed before it failed is not undone, so an action should read first and assign afterwards.
bool AppController::guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        showFailure(std::current_exception());
        return false;
    }
}

void AppController::reloadLink() {
    // A damaged record shows as missing here; start() reports it.
    const auto server = getSoundSetting(*m_store, "server");
    // A missing value or one that is not a string gives an empty server, and linked() then answers
    // false.
    m_server = server && server->is_string() ? QString::fromStdString(server->get<std::string>())
                                             : QString();
    m_business = getSoundSetting(*m_store, "business").value_or(Json());
    m_device = getSoundSetting(*m_store, "device").value_or(Json());
    Q_EMIT linkChanged();
}

void AppController::setScreen(const QString& screen) {
    if (screen == m_screen) return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

bool AppController::working() const {
    return m_screen != QStringLiteral("loading") && m_screen != QStringLiteral("setup");
}

void AppController::setNote(const QString& note) {
    // The maker is dropped even when the text is unchanged. Otherwise a fixed text equal to the
    // one on show would be rebuilt as the old message at the next language switch.
    m_noteText = nullptr;
    if (note == m_note) return;
    m_note = note;
    Q_EMIT noteChanged();
}

void AppController::showTextWith(const QString& urdu, const QString& after, bool error) {
    // Only the Urdu part is translated; `after` is appended as it stands. Both are copied into the
    // function, which outlives this call.
    ShownText text = [this, urdu, after] { return tr(urdu) + QStringLiteral(": ") + after; };
    if (error)
        showError(std::move(text));
    else
        showNote(std::move(text));
}

void AppController::setError(const QString& error) {
    m_errorText = nullptr;
    if (error == m_error) return;
    // Cleared before the signal because signedOut is announced through errorChanged. Setting the
    // same text again returns above and leaves the flag as it was.
    m_error = error;
    // Any other message (or none) ends the offer to set up again.
    m_signedOut = false;
    Q_EMIT errorChanged();
}

void AppController::showNote(ShownText text) {
    // The order matters: setNote() clears the stored maker, so the new one is kept only
    // afterwards. showError() works the same way with setError().
    setNote(text());
    m_noteText = std::move(text);
}

void AppController::showError(ShownText text) {
    setError(text());
    m_errorText = std::move(text);
}

void AppController::showFailure(const std::exception_ptr& error) {
    // The exception itself is kept, not its text, so the message can be made again in the other
    // language.
    showError([this, error] { return failureText(error, m_language); });
}

AppController::ShownText AppController::textOf(const QString& urdu) {
    return [this, urdu] { return tr(urdu); };
}

void AppController::retranslateLines() {
    // Keep the makers: setNote and setError would forget them.
    ShownText note = std::move(m_noteText), error = std::move(m_errorText);
    const bool signedOut = m_signedOut;  // the same message in the other language
    if (note) showNote(std::move(note));
    if (error) showError(std::move(error));
    if (signedOut && !m_signedOut) {
        m_signedOut = true;
        Q_EMIT errorChanged();
    }
}

void AppController::setNow(const QDateTime& now) {
    m_now = now;
    Q_EMIT nowChanged();
}

QString AppController::businessName() const {
    return QString::fromStdString(businessNameIn(m_business, m_language->code().toStdString()));
}
QString AppController::deviceName() const {
    return QString::fromStdString(jsonText(m_device, "name"));
}

QString AppController::detectPlatform() const {
    return m_config.hostPresent ? QStringLiteral("windows") : QStringLiteral("web");
}

QString AppController::tr(const QString& urdu) const { return m_language->tr(urdu); }

void AppController::navigate(const QString& target) {
    setError(QString());
    const ScreenEntry* entry = m_screens.find(target);
    // A target without an entry is still set as the screen. An entry with entryShows set is not
    // shown here; only its enter action runs, and that decides what appears.
    if (!entry || !entry->entryShows) setScreen(target);
    // A screen whose store cannot be read shows the store's message, never throws into Qt.
    if (entry && entry->enter) guarded(entry->enter);
}

void AppController::openTill() {
    if (!working()) return;
    // With the till already on screen only the focus is asked for, so its enter action does not
    // run again and the error line is kept.
    if (m_screen == QStringLiteral("pos"))
        Q_EMIT tillFocusRequested();
    else
        navigate(QStringLiteral("pos"));
}

void AppController::openBill(const QString& saleId) {
    setError(QString());
    guarded([&] {
        // The screen changes only after the bill has been read, so a failed read leaves the
        // present screen up with the message on it.
        if (billDetail()->openBill(saleId)) setScreen(QStringLiteral("billdetail"));
    });
}

void AppController::setupAgain() {
    setError(QString());
    setScreen(QStringLiteral("setup"));
}

void AppController::openPanel() {
    guarded([this] { home()->openPanelPage(QString()); });
}

void AppController::refreshStatus() {
    guarded([this] {
        // Both values are read before either member is assigned, so a failed read keeps the old
        // pair together. The signal goes out in either case.
        const int pending = static_cast<int>(quendrix::pendingCount(*m_store));
        const auto last = getSoundSetting(*m_store, "last_sync_at");
        m_pendingCount = pending;
        m_lastSyncAt = last && last->is_string() ? QString::fromStdString(last->get<std::string>())
                                                 : QString();
    });
    Q_EMIT statusChanged();
}

// The automatic runs at start, on the timer and on coming online pass through here. The token is
// read from the store each time, so a device linked since start-up is picked up without a restart.
void AppController::autoSync() {
    if (!m_online || m_syncing || !working()) return;
    bool linked = false;
    if (!guarded([&] { linked = hasStoredToken(*m_store); }) || !linked) return;
    runSync(true);
}

void AppController::afterSave() {
    refreshStatus();
    guarded([this] { home()->refreshHome(); });
    Q_EMIT storeChanged();  // a screen shown reads the new bill in
    // If a sync is already running, runSync() returns at once and no further run is queued.
    if (m_online) runSync(false);
}

// One run at a time. m_syncing is set before the job starts, and each way out must go through
// finishSync(), or no later sync could begin.
void AppController::runSync(bool quiet) {
    if (m_syncing) return;
    m_syncing = true;
    Q_EMIT syncingChanged();
    if (!quiet) {
        setError(QString());
        showNote(textOf(QString::fromUtf8(kSyncing)));
    }
    // Copied here on the UI thread, so a later setApiBase() does not affect the run under way.
    const std::string base = m_apiBase;
    const std::string path = storePath().toStdString();
    m_jobs->run(
        this,
        [this, base, path, quiet, transport = m_transport] {
            // The store is declared before the client made from it, so it is destroyed after the
            // client.
            auto store = LocalStore::open(path);
            auto client = makeLinkedClientAt(base, *store, transport);
            return syncAll(*store, *client, [this, quiet](std::int64_t received) {
                if (quiet) return;
                // Progress is reported from inside the job, so the note is posted to the UI thread
                // and not set directly.
                QMetaObject::invokeMethod(
                    this,
                    [this, received] {
                        // A queued report can arrive after the run has ended; without this test it
                        // would replace the result note.
                        if (m_syncing)
                            showNote([this, received] {
                                return QString::number(received) + QLatin1Char(' ') +
                                       tr(QString::fromUtf8(kReceived));
                            });
                    },
                    Qt::QueuedConnection);
            });
        },
        [this, quiet](SyncResult result) {
            noteRequestEnded(nullptr);
            // A quiet run speaks only when records were refused. With 3 sent, 5 received and 1
            // rejected, the line gives the three counts in that order; with none rejected, a
            // visible run shows two counts and a quiet one shows nothing.
            if (!quiet || result.rejected > 0)
                showNote([this, result] {
                    // Chosen inside the maker, so the comma changes together with the words on a
                    // language switch.
                    const QString sep = m_language->code() == QStringLiteral("en")
                                            ? QStringLiteral(",")
                                            : QString::fromUtf8("،");
                    QString line = tr(QString::fromUtf8(kComplete)) + QStringLiteral(": ") +
                                   QString::number(result.sent) + QLatin1Char(' ') +
                                   tr(QString::fromUtf8(kSent)) + sep + QLatin1Char(' ') +
                                   QString::number(result.received) + QLatin1Char(' ') +
                                   tr(QString::fromUtf8(kReceivedWord));
                    if (result.rejected > 0)
                        line += sep + QLatin1Char(' ') + QString::number(result.rejected) +
                                QLatin1Char(' ') + tr(QString::fromUtf8(kRefused));
                    return line;
                });
            try {
                m_till->refreshTillLists();
                home()->refreshHome();
                Q_EMIT storeChanged();
            } catch (...) {
                // The store could not be read back: a failure with the store's message.
                showFailure(std::current_exception());
                // The result note set above is removed, so that the error does not stand beside a
                // message of success. The return keeps finishSync() from running twice.
                setNote(QString());
                finishSync(false);
                return;
            }
            finishSync(true);
        },
        [this, quiet](std::exception_ptr error) {
            noteRequestEnded(error);
            // -1 stands for a failure that is not an ApiError. Rethrowing is how the type of a
            // stored exception is found.
            int status = -1;
            try {
                std::rethrow_exception(error);
            } catch (const ApiError& e) {
                status = e.status();
            } catch (...) {
            }
            // A quiet run that could not connect ends without a message. Other failures are shown
            // even when quiet, such as a 401 found by the timer's sync.
            if (quiet && status == 0) {
                finishSync(false);
                return;
            }
            if (status == 401)
                showError(textOf(QString::fromUtf8(kSignedOut)));
            else  // made again on a language switch, through the one failure text
                showError([this, error] { return failureText(error, m_language, kNoInternet); });
            // Must follow showError(), because setError() clears the flag. errorChanged is sent
            // again since the first signal went out while signedOut was still false.
            m_signedOut = status == 401;
            if (m_signedOut) Q_EMIT errorChanged();
            setNote(QString());
            finishSync(false);
        });
}

void AppController::runDailyBackup() {
    // Recorded before the job runs, so a backup that fails is not asked for again by the clock
    // until the date changes.
    m_backupDay = m_now.date();
    const std::string path = storePath().toStdString();
    m_jobs->run(
        this, [path] { return backupStoreIfDue(path); }, [](bool) {},
        [this](const std::exception_ptr&) {
            showError(textOf(QString::fromUtf8(kBackupFailedText)));
        });
}

void AppController::finishSync(bool ok) {
    // The flag is cleared before any signal, so a listener to syncFinished may start another run.
    // The status is refreshed first and is current by then.
    m_syncing = false;
    Q_EMIT syncingChanged();
    refreshStatus();
    Q_EMIT syncFinished(ok);
}

QString AppController::connection() const {
    // The system's own state comes first; whether the website was reached counts only while there
    // is a network.
    if (!m_online) return QStringLiteral("offline");
    return m_siteReached ? QStringLiteral("online") : QStringLiteral("unreached");
}

void AppController::noteRequestEnded(const std::exception_ptr& error) {
    bool reached = true;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const ApiError& e) {
            // An answer with an error status, such as 401, still proves that the website was
            // reached.
            reached = !e.isOffline();
        } catch (...) {
            return;
        }
    }
    if (reached == m_siteReached) return;
    m_siteReached = reached;
    Q_EMIT connectionChanged();
}

// The flag is set first because autoSync() tests it. The sync and the update check run even when
// the state was online already. m_siteReached is left alone, so the connection can read
// "unreached" until a request ends.
void AppController::handleOnline() {
    if (!m_online) {
        m_online = true;
        Q_EMIT onlineChanged();
        Q_EMIT connectionChanged();
    }
    autoSync();
    guarded([this] { update()->runUpdateCheck(); });
}

// Only the state changes here; a sync under way is not cancelled and ends through its own result
// or failure.
void AppController::handleOffline() {
    if (m_online) {
        m_online = false;
        Q_EMIT onlineChanged();
        Q_EMIT connectionChanged();
    }
}

}  // namespace quendrix
