// The root of the interface: the screen shown, the state the screens share, the
// timers, online and offline events and the sync runs. It owns the screens' models, which
// each screen's registration (app/screens/) makes from the few services it uses. Lives on
// the UI thread; every member is UI-thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "app/controller/screen_registry.h"
#include "core/build_config.h"
#include "core/net/http_transport.h"
#include "core/store/local_store.h"

namespace quendrix {

class Appearance;
class DayWatch;
class HelpModel;
class CashierLockModel;
class NetworkWatch;
class Jobs;
class Language;
class Preferences;
class SetupModel;
class TillModel;
class BillsModel;
class BillDetailModel;
class ReceiptPrinter;
class HomeModel;
class PanelModel;
class MilkModel;
class MilkBillsModel;
class UpdateModel;
class PrinterModel;
class ShiftModel;
class CustomersModel;
struct SystemLooks;

// What the host (or a test) gives the controller.
struct AppConfig {
    QString dataDir;           // holds business-pos.db and preferences.ini
    QString websiteUrl;        // the service's website (build setting, or a development override)
    QString startAddress;      // e.g. quendrix://localhost/?pair=ABCD-1234; empty when none
    bool hostPresent = true;   // the desktop host runs the interface
    bool watchNetwork = true;  // follow the system's online and offline events
    // The panel may also show the stand-in website (websiteUrl, the linked server) over plain
    // http; a release build's panel shows only the service's website over https.
    bool developmentBuild = build::kDevelopmentBuild;
};

class AppController : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("app/controller/appearance.h")
    Q_MOC_INCLUDE("app/controller/jobs.h")
    Q_MOC_INCLUDE("app/controller/language.h")
    Q_MOC_INCLUDE("app/screens/shift/shift_model.h")
    Q_MOC_INCLUDE("app/models/till_model.h")
    Q_MOC_INCLUDE("app/models/receipt_printer.h")
    Q_MOC_INCLUDE("app/screens/help/help_model.h")
    Q_PROPERTY(QString screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool working READ working NOTIFY screenChanged)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    // "online" (the website answered the last request), "unreached" (the system has a
    // network but the last request did not reach the website) or "offline" (no network).
    Q_PROPERTY(QString connection READ connection NOTIFY connectionChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY statusChanged)
    Q_PROPERTY(QString lastSyncAt READ lastSyncAt NOTIFY statusChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY businessNameChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY linkChanged)
    Q_PROPERTY(QString server READ server NOTIFY linkChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY linkChanged)
    // The website refused the device's token: the error line offers setting up again.
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY errorChanged)
    Q_PROPERTY(QString websiteUrl READ websiteUrl CONSTANT)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(quendrix::Language* language READ language CONSTANT)
    Q_PROPERTY(quendrix::Appearance* appearance READ appearance CONSTANT)
    Q_PROPERTY(quendrix::Jobs* jobs READ jobs CONSTANT)
    Q_PROPERTY(quendrix::TillModel* till READ till CONSTANT)
    Q_PROPERTY(quendrix::ReceiptPrinter* receipt READ receipt CONSTANT)
    Q_PROPERTY(quendrix::HelpModel* help READ help CONSTANT)
    // Every screen's model by its name (App.models.home), and the screens with a page:
    // {name, source} for Screens.qml.
    Q_PROPERTY(QObject* models READ models CONSTANT)
    Q_PROPERTY(QVariantList screenPages READ screenPages CONSTANT)
    Q_PROPERTY(quendrix::ShiftModel* shift READ shift CONSTANT)

  public:
    static constexpr int kClockPeriodMs = 60'000;
    static constexpr int kSyncPeriodMs = 300'000;
    static constexpr int kUpdatePeriodMs = 21'600'000;

    // Creation: applies language and theme, opens the store, reads the start address.
    // Throws StoreError when the store cannot be opened.
    explicit AppController(const AppConfig& config, QObject* parent = nullptr);
    AppController(const AppConfig& config, const SystemLooks& looks, QObject* parent = nullptr);
    ~AppController() override;

    // Start-up, once the window is on screen: decides the screen, pairs when asked,
    // refreshes, starts the timers and the network watch.
    void start();

    // ---- shared state ----
    QString screen() const { return m_screen; }
    void setScreen(const QString& screen);
    // Any screen other than "loading" and "setup".
    bool working() const;
    bool online() const { return m_online; }
    QString connection() const;
    // A request to the website has ended: with no error or any answer of the website it
    // was reached; a failure to connect (status 0) says it was not; other failures (the
    // store, a broken answer) tell nothing about the website and change nothing.
    void noteRequestEnded(const std::exception_ptr& error);
    int pendingCount() const { return m_pendingCount; }
    QString lastSyncAt() const { return m_lastSyncAt; }
    bool syncing() const { return m_syncing; }
    QString note() const { return m_note; }
    // A fixed text, shown as it is in either language (a server's own words).
    void setNote(const QString& note);
    QString error() const { return m_error; }
    void setError(const QString& error);
    // A text made in the current language, made again when the language changes.
    using ShownText = std::function<QString()>;
    void showNote(ShownText text);
    void showError(ShownText text);
    // A failure's message (failure_text.h), made again when the language changes.
    void showFailure(const std::exception_ptr& error);
    // A text of the text table by its Urdu source, for showNote and showError.
    ShownText textOf(const QString& urdu);
    // A text of the text table on the note or the error line, made again after a language
    // switch (a model's signal that carries the Urdu source connects here).
    void showNoteText(const QString& urdu) { showNote(textOf(urdu)); }
    void showErrorText(const QString& urdu) { showError(textOf(urdu)); }
    // A text of the text table and words of its own after it (a file's path), as a note or
    // as an error, made again when the language changes.
    void showTextWith(const QString& urdu, const QString& after, bool error);
    QString businessName() const;
    QString deviceName() const;
    QString server() const { return m_server; }
    bool linked() const { return !m_server.isEmpty(); }
    bool signedOut() const { return m_signedOut; }
    QString websiteUrl() const { return m_config.websiteUrl; }
    QDateTime now() const { return m_now; }
    void setNow(const QDateTime& now);
    Json business() const { return m_business; }
    Json device() const { return m_device; }
    const AppConfig& config() const { return m_config; }

    // The UI thread's store connection (quick writes and every screen read).
    LocalStore& store() { return *m_store; }
    // Where jobs open their own connection.
    QString storePath() const;
    // Slow work off the UI thread.
    Jobs* jobs() const { return m_jobs; }
    // The HTTP transport of every network job (any thread may use it). Once the till
    // quits, its transfers end within about a second, so a stalled request never keeps
    // the process alive.
    std::shared_ptr<HttpTransport> transport() const { return m_transport; }
    // Ends the transfers under way and refuses new ones (on quit; the destructor does too).
    void cancelNetwork();
    Preferences& preferences() { return *m_prefs; }
    Language* language() const { return m_language; }
    Appearance* appearance() const { return m_appearance; }

    // ---- screens ----
    // A screen's model by its name, as its registration added it (nullptr when none or of
    // another type).
    template <class Model>
    Model* model(const QString& name) const {
        return qobject_cast<Model*>(m_screens.model(name));
    }
    QObject* models() const;
    QVariantList screenPages() const { return m_screens.pages(); }
    TillModel* till() const { return m_till; }
    ReceiptPrinter* receipt() const { return m_receipt; }
    // The older screens' models by name, as the controller's hooks and the tests use them.
    SetupModel* setup() const;
    BillsModel* bills() const;
    BillDetailModel* billDetail() const;
    HomeModel* home() const;
    PanelModel* panel() const;
    MilkModel* milk() const;
    MilkBillsModel* milkBills() const;
    UpdateModel* update() const;
    PrinterModel* printer() const;
    HelpModel* help() const;
    ShiftModel* shift() const;
    CustomersModel* customers() const;
    CashierLockModel* lock() const;

    // ---- operations offered to the screens ----
    // "windows" in the desktop host, "web" otherwise.
    Q_INVOKABLE QString detectPlatform() const;
    Q_INVOKABLE void navigate(const QString& target);
    // The till with the focus in its search box, from any working screen (F2).
    Q_INVOKABLE void openTill();
    // Shows the details of the stored bill with this id; an unknown id changes nothing.
    Q_INVOKABLE void openBill(const QString& saleId);
    Q_INVOKABLE void runSync(bool quiet);
    Q_INVOKABLE void autoSync();
    Q_INVOKABLE void refreshStatus();
    // After a bill is saved: status, home figures, then a visible sync when online.
    Q_INVOKABLE void afterSave();
    Q_INVOKABLE void openPanel();
    // The setup screen again, over a linked device (a new token, or another business).
    Q_INVOKABLE void setupAgain();
    // The text to show for an Urdu source text (the core table while English is on).
    Q_INVOKABLE QString tr(const QString& urdu) const;
    // Reads `server`, `business` and `device` from the store again (after linking).
    void reloadLink();
    // The address the controller's API client talks to (the linked server, or the
    // address of the linking request under way). Jobs capture it on the UI thread.
    std::string apiBase() const { return m_apiBase; }
    void setApiBase(const QString& address) { m_apiBase = address.toStdString(); }

    // The system's network events; the watcher calls them, tests may too.
    void handleOnline();
    void handleOffline();

    // The start address as shown after creation (cleaned of a pairing query).
    QString shownAddress() const { return m_shownAddress; }
    // A start address handed over by a later start on the same data folder: read as the
    // start address is, and paired with as at start-up (only while no link is stored and
    // no linking runs).
    void openStartAddress(const QString& address);

    // Timers, for tests.
    QTimer& clockTimer() { return m_clockTimer; }
    QTimer& syncTimer() { return m_syncTimer; }
    QTimer& updateTimer() { return m_updateTimer; }
    // Follows the local day (midnight, and each clock tick).
    DayWatch& dayWatch() { return *m_day; }

  Q_SIGNALS:
    void screenChanged();
    void onlineChanged();
    void statusChanged();
    void syncingChanged();
    void noteChanged();
    void errorChanged();
    void linkChanged();
    // The link or the language changed: the shop's name may read differently.
    void businessNameChanged();
    void nowChanged();
    void connectionChanged();
    // The local calendar day has moved on (at midnight, or found after a sleep); days are
    // YYYY-MM-DD.
    void dayChanged(const QString& previous, const QString& today);
    // The store has new records: a bill or a return saved here, or a sync's pull. The
    // screen shown reads again (each screen's registration follows it).
    void storeChanged();
    // After every sync run has ended (with its refreshes); `ok` is false on failure.
    void syncFinished(bool ok);
    // Start-up has finished (after a start-up pairing and its first sync).
    void started();
    // Asks the window to put the focus into the till's search box.
    void tillFocusRequested();

  private:
    void finishSync(bool ok);
    void retranslateLines();
    // The store's copy of the day, as a job: at start and when the local date changes.
    void runDailyBackup();
    // Pairs with the start address's code on the loading screen; `then` runs at the end.
    void pairFromStartAddress(const std::function<void()>& then);
    void watchNetwork();
    // Runs `action`; a failure shows its message in the error line instead of reaching
    // Qt's event loop. False when it failed.
    bool guarded(const std::function<void()>& action);

    AppConfig m_config;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<LocalStore> m_store;
    std::shared_ptr<std::atomic<bool>> m_quitting = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<HttpTransport> m_transport;
    Jobs* m_jobs = nullptr;
    Language* m_language = nullptr;
    Appearance* m_appearance = nullptr;

    TillModel* m_till = nullptr;
    ReceiptPrinter* m_receipt = nullptr;
    ScreenRegistry m_screens{this};

    QString m_screen = QStringLiteral("loading");
    QString m_server;
    std::string m_apiBase;
    Json m_business;
    Json m_device;
    bool m_online = true;
    bool m_siteReached = true;  // nothing has failed to reach it yet
    int m_pendingCount = 0;
    QString m_lastSyncAt;
    bool m_syncing = false;
    QString m_note;
    QString m_error;
    ShownText m_noteText;
    ShownText m_errorText;
    bool m_signedOut = false;
    QDateTime m_now;
    QDate m_backupDay;  // the day the daily copy was last asked for

    QTimer m_clockTimer;
    QTimer m_syncTimer;
    QTimer m_updateTimer;
    bool m_started = false;
    QString m_shownAddress;
    std::unique_ptr<NetworkWatch> m_network;
    DayWatch* m_day = nullptr;
};

}  // namespace quendrix
