// The till's executable: builds its context on an 8 MiB start-up thread, opens the
// one window and runs the event loop on the main thread.
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/controller/app_controller.h"
#include "app/host/fatal_message.h"
#include "app/host/frame_pacing.h"
#include "app/host/host_context.h"
#include "app/host/identity.h"
#include "app/host/main_window.h"
#include "app/host/restart.h"
#include "app/host/single_instance.h"
#include "app/host/startup_thread.h"
#include "app/host/url_scheme.h"
#include "app/screens/update/update_model.h"

#ifdef Q_OS_WIN
#include "core/platform/windows/process_start.h"
#endif

using namespace quendrix;

namespace {

// Resident memory of this process in KiB (0 where the system does not say).
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The arguments after the program. On Windows from the wide command line: argv holds them
// in the ANSI code page, which loses what it cannot spell (a folder named in Urdu).
QStringList startArguments([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
    QStringList arguments;
#ifdef Q_OS_WIN
    for (const std::string& a : win::startArguments()) arguments << QString::fromStdString(a);
#else
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
#endif
    return arguments;
}

// The data folder for the message of a start that failed before its context was built.
QString dataDirOf(const QStringList& arguments) {
    const QString given = parseHostOptions(arguments).dataDir;
    return given.isEmpty() ? defaultDataDir() : given;
}

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QStringList arguments = startArguments(argc, argv);

    std::optional<HostContext> context;
    std::string failure;
    const bool threadRan = runOnStartupThread([&] {
        try {
            context = buildHostContext(arguments);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!threadRan) stopStart(kThreadFailedMessage, {}, dataDirOf(arguments));
    if (!context) stopStart(kContextFailedMessage, failure, dataDirOf(arguments));
    const QString dataDir = context->config.dataDir;

    QCoreApplication::setOrganizationName(QString::fromLatin1(identity::kCompany));
    QCoreApplication::setApplicationName(QString::fromLatin1(identity::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(identity::kVersion));
    QtWebEngineQuick::initialize();
    drawChangesWithoutWait();
    QApplication application(argc, argv);

    // One till per data folder: a later start hands its address to the running one and ends.
    SingleInstance instance(dataDir);
    switch (instance.start(context->config.startAddress)) {
        case SingleInstance::Start::HandedOver:
            return 0;
        case SingleInstance::Start::NoAnswer:
            stopStart(kAlreadyOpenMessage, {}, dataDir);
        case SingleInstance::Start::First:
            break;
    }
    setRestartInstance(&instance);

    registerUrlScheme();

    try {
        AppController app(context->config);
        // The update facility first, then the process facility (restart); nothing else.
        app.update()->facility();
        setRestartArguments(context->options.restartArguments);
        MainWindow window(app);
        QObject::connect(&instance, &SingleInstance::activated, &app,
                         [&window, &app](const QString& address) {
                             window.bringToFront();
                             app.openStartAddress(address);
                         });
        const QString shot = context->options.screenshotAfterSync;
        if (!shot.isEmpty()) {
            QObject::connect(&app, &AppController::syncFinished, &application, [&window, shot] {
                // One more frame so the finished sync's lines are drawn.
                QTimer::singleShot(300, [&window, shot] {
                    const bool saved = window.grab().save(shot, "PNG");
                    QCoreApplication::exit(saved ? 0 : 1);
                });
            });
        }
        if (context->options.reportFirstFrame) {
            QObject::connect(
                window.window(), &QQuickWindow::frameSwapped, &application, [&app, &sinceStart] {
                    static bool reported = false;
                    if (reported || app.screen() != QStringLiteral("home")) return;
                    reported = true;
                    std::printf("first-frame ms=%lld rss_kb=%ld\n",
                                static_cast<long long>(sinceStart.elapsed()), residentKb());
                    std::fflush(stdout);
                    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
                });
        }
        QTimer::singleShot(0, &app, [&app, dataDir] {
            try {
                app.start();
            } catch (const std::exception& e) {
                stopStart(kBuildFailedMessage, e.what(), dataDir);
            } catch (...) {
                stopStart(kBuildFailedMessage, {}, dataDir);
            }
        });
        return application.exec();
    } catch (const std::exception& e) {
        stopStart(kBuildFailedMessage, e.what(), dataDir);
    }
}
