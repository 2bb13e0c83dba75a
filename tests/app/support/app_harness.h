// One till for one test: a temp data folder, the controller and its window on the
// offscreen platform, and helpers to wait, find items and type. UI thread of a test.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/controller/app_controller.h"
#include "app/controller/appearance.h"
#include "app/host/main_window.h"
#include "core/print/printer_settings.h"
#include "core/store/local_store.h"

namespace quendrix::testing {

class SiteProcess;

class AppHarness {
  public:
    AppHarness();
    ~AppHarness();

    // Set before create(). dataDir is a fresh temp folder; websiteUrl a closed port;
    // the network watch is off (online).
    AppConfig config;
    bool systemDark = false;
    bool reducedMotion = false;

    // Before create(): writes a preference (language, theme, cookie) into the data folder.
    void setPreference(const QString& key, const QString& value);
    void setCookie(const QString& cookie);
    // The printer settings, as the printer screen stores them (before or after create()).
    void setPrinter(const PrinterSettings& settings);
    // A store connection for seeding before create(); after create() the app's own.
    LocalStore& store();
    // Writes a link to a business (server, token, business, device) without a server.
    void seedLinked(const QString& server = QStringLiteral("http://127.0.0.1:9"),
                    const QString& businessName = QStringLiteral("Demo Kiryana"));
    // Pairs through the site's API with its demo pairing code and stores the link
    // like the setup screen does (no sync). False when the site refused.
    bool linkTo(SiteProcess& site);

    // Makes the controller and loads the window (not started).
    void create();
    // Ends the controller and its window, keeping the data folder: create() then starts the
    // till again on the same data, as after closing it.
    void close();
    // Runs start-up and waits until it has finished (pairing and first sync included).
    bool start(int timeoutMs = 20000);

    AppController& app() { return *m_app; }
    MainWindow& window() { return *m_window; }
    QQuickWindow* quickWindow() { return m_window->window(); }

    // The item with this objectName (nullptr when none).
    QObject* item(const QString& objectName);
    // Whether the item exists and is visible on screen (it and its ancestors).
    bool shown(const QString& objectName);
    // The `text` property of an item.
    QString text(const QString& objectName);
    // Shows the till and waits until it is ready for keys: its catalogue built and the
    // screen's own 50 ms entry focus in the search box (so it cannot take a test's field).
    bool openTill();
    // Processes events until `done()` or the timeout.
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);
    // Until no job runs, then a few more event rounds.
    bool waitIdle(int timeoutMs = 15000);
    // Clicks the centre of an item.
    void click(const QString& objectName);
    // Focuses an input (TextField/TextInput) and types into it; "\n" presses Enter.
    void typeText(const QString& objectName, const QString& text);
    // The window's picture now.
    QImage grab();

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_seedStore;
    std::unique_ptr<AppController> m_app;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace quendrix::testing
