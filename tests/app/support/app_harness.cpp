/*
 * Runs the real controller and main window on a temporary data directory and drives them with
 * synthetic keys and clicks, finding items by object name. A test seeds the store and preferences
 * first, then calls create() and start(), in that order. store() gives the seed store until
 * create() hands the database over to the controller, and the controller's store from then on.
 * close() followed by create() acts as a restart, since the data directory outlives both. The
 * waiting methods keep the event loop turning, so work queued by the application goes on while a
 * test waits.
 */
#include "support/app_harness.h"

#include <unistd.h>

#include <QQuickItem>
#include <QtTest>

#include "app/controller/jobs.h"
#include "app/controller/preferences.h"
#include "app/controller/printer_preferences.h"
#include "app/host/frame_pacing.h"
#include "app/models/till_model.h"
#include "core/net/api_client.h"
#include "core/net/device_descriptor.h"
#include "core/sync/device_link.h"
#include "support/site_process.h"

namespace quendrix::testing {

AppHarness::AppHarness() {
    // The web panel's engine refuses to start as root with its sandbox on.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    drawChangesWithoutWait();  // as the till's main() does, before the first window
    config.dataDir = m_dir.path();
    // A loopback address, so a request made by a test that sets no other site doesn't leave the
    // machine.
    config.websiteUrl = QStringLiteral("http://127.0.0.1:9");
    config.hostPresent = true;
    config.watchNetwork = false;
}

// As the end of main(): the window, then the controller (which ends its network work and
// waits for its jobs).
AppHarness::~AppHarness() { close(); }

// The window goes first because it was built on a reference to the controller. Calling this twice,
// or before create(), does nothing, and the files stay for the next create().
void AppHarness::close() {
    m_window.reset();
    m_app.reset();
}

// Writes to the file through a short-lived object, not through a running controller's preferences,
// so call it before create().
void AppHarness::setPreference(const QString& key, const QString& value) {
    Preferences(config.dataDir + QStringLiteral("/preferences.ini")).setValue(key, value);
}

void AppHarness::setCookie(const QString& cookie) {
    Preferences(config.dataDir + QStringLiteral("/preferences.ini")).setCookie(cookie);
}

// With a controller running, the settings go through its own preferences object; before that,
// straight into the file that it will read.
void AppHarness::setPrinter(const PrinterSettings& settings) {
    if (m_app) {
        writePrinterSettings(m_app->preferences(), settings);
        return;
    }
    Preferences prefs(config.dataDir + QStringLiteral("/preferences.ini"));
    writePrinterSettings(prefs, settings);
}

// Opened on first use and kept until create(). Don't hold the reference across create() or
// close(), as the store behind it is destroyed there.
LocalStore& AppHarness::store() {
    if (m_app) return m_app->store();
    if (!m_seedStore)
        m_seedStore =
            openLocalStore((config.dataDir + QStringLiteral("/business-pos.db")).toStdString());
    return *m_seedStore;
}

// Writes the same settings that linkTo() stores after a real pairing, but with fixed values and no
// network.
void AppHarness::seedLinked(const QString& server, const QString& businessName) {
    LocalStore& s = store();
    putSetting(s, "server", server.toStdString());
    storeToken(s, "test-device-token");
    putSetting(s, "business", Json{{"code", "DEMO"}, {"name", businessName.toStdString()}});
    putSetting(s, "device", Json{{"id", 1}, {"name", "Counter"}});
    putSetting(s, "cursor", 0);
}

// Pairs with a running test site over HTTP. The link's settings are written only once the answer
// is in, so a refused pairing ends in a warning and false without storing a token.
bool AppHarness::linkTo(SiteProcess& site) {
    LocalStore& s = store();
    try {
        auto client = makeApiClient(ApiClientConfig{site.url().toStdString(), {}, {}});
        const Json answer =
            client->pairDevice(makePairBody(deviceDescriptor(s), site.pairCode().toStdString()));
        putSetting(s, "server", site.url().toStdString());
        storeToken(s, answer.value("token", ""));
        putSetting(s, "device", answer.value("device", Json()));
        putSetting(s, "business", answer.value("business", Json()));
        putSetting(s, "cursor", 0);
        return true;
    } catch (const std::exception& e) {
        qWarning("pairing with the site failed: %s", e.what());
        return false;
    }
}

void AppHarness::create() {
    // Closes the seed store before the controller opens the same database, so the two are never
    // open together.
    m_seedStore.reset();
    // The values are copied into the lambdas, so set systemDark and reducedMotion before create();
    // a later change doesn't reach the running window.
    SystemLooks looks{[dark = systemDark] { return dark; },
                      [reduced = reducedMotion] { return reduced; }};
    m_app = std::make_unique<AppController>(config, looks);
    m_window = std::make_unique<MainWindow>(*m_app);
    m_window->window()->show();
    if (!QTest::qWaitForWindowExposed(m_window->window())) qWarning("the window was not exposed");
}

bool AppHarness::start(int timeoutMs) {
    bool done = false;
    // Connected before start() is called, so a signal sent during that call is not missed.
    QObject::connect(m_app.get(), &AppController::started, [&done] { done = true; });
    m_app->start();
    return waitFor([&] { return done; }, timeoutMs);
}

QObject* AppHarness::item(const QString& objectName) { return m_window->find(objectName); }

bool AppHarness::shown(const QString& objectName) {
    auto* it = qobject_cast<QQuickItem*>(item(objectName));
    // isVisible() also takes the parents into account: an item on a hidden page counts as not
    // shown.
    return it && it->isVisible();
}

QString AppHarness::text(const QString& objectName) {
    QObject* o = item(objectName);
    // A missing item and one without a text both give an empty string, so check shown() first
    // where the difference matters.
    return o ? o->property("text").toString() : QString();
}

bool AppHarness::openTill() {
    // The spy is in place before navigate(), and the count is looked at before waiting, because
    // the focus request may already have come while the page or the catalogue was loading.
    QSignalSpy entryFocus(m_app.get(), &AppController::tillFocusRequested);
    m_app->navigate(QStringLiteral("pos"));
    if (!waitFor([this] { return shown(QStringLiteral("TillPage")); })) return false;
    if (!waitFor([this] { return !m_app->till()->catalogueLoading(); })) return false;
    if (entryFocus.count() == 0 && !entryFocus.wait(2000)) return false;
    auto* search = qobject_cast<QQuickItem*>(item(QStringLiteral("tillSearch")));
    return search && waitFor([search] { return search->hasActiveFocus(); });
}

bool AppHarness::waitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

bool AppHarness::waitIdle(int timeoutMs) {
    const bool idle = waitFor([this] { return m_app->jobs()->running() == 0; }, timeoutMs);
    // A finished job may have left results queued for this thread, and handling those may queue
    // more, so a few rounds are run after the count reaches zero.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return idle;
}

void AppHarness::click(const QString& objectName) {
    auto* it = qobject_cast<QQuickItem*>(item(objectName));
    if (!it) {
        qWarning("no item %s to click", qPrintable(objectName));
        return;
    }
    // A frame first: the layout's pending polish (a language's mirroring, a grid that has
    // just grown) moves items, and a click aimed before it lands on a neighbour.
    m_window->grab();
    const QPointF centre = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
    QTest::mouseClick(m_window->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Types into the item after giving it the focus. Text already there is not cleared, and a newline
// is sent as Return.
void AppHarness::typeText(const QString& objectName, const QString& text) {
    auto* it = qobject_cast<QQuickItem*>(item(objectName));
    if (!it) {
        qWarning("no item %s to type into", qPrintable(objectName));
        return;
    }
    // A labelled field (AppField) hands over its inner input.
    if (auto* input = it->property("input").value<QQuickItem*>()) it = input;
    it->forceActiveFocus();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(m_window->window(), Qt::Key_Return);
        else {
            // The events carry the character as text with no key code, so Urdu digits and letters
            // work like Latin ones. sendEvent() delivers at once, so the field has handled each
            // character before the next is sent.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window->window(), &press);
            QCoreApplication::sendEvent(m_window->window(), &release);
        }
    }
}

QImage AppHarness::grab() { return m_window->grab(); }

}  // namespace quendrix::testing
