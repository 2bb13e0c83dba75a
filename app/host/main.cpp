// The till's executable: builds its context on an 8 MiB start-up thread, opens the
// one window and runs the event loop on the main thread.
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/controller/app_controller.h"
#include "app/host/host_context.h"
#include "app/host/identity.h"
#include "app/host/main_window.h"
#include "app/host/restart.h"
#include "app/host/startup_thread.h"
#include "app/host/url_scheme.h"
#include "app/models/update_model.h"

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

// A GUI-subsystem program has no console to read a fatal message from: show it first.
void showFatalDialog([[maybe_unused]] const char* message) {
#ifdef Q_OS_WIN
    QMessageBox::critical(nullptr, QString::fromLatin1(identity::kProductName),
                          QString::fromUtf8(message));
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    std::optional<HostContext> context;
    std::string failure;
    const bool threadRan = runOnStartupThread([&] {
        try {
            context = buildHostContext(arguments);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!threadRan) fatalStop(kThreadFailedMessage);
    if (!context) fatalStop(kContextFailedMessage, failure.c_str());

    QCoreApplication::setOrganizationName(QString::fromLatin1(identity::kCompany));
    QCoreApplication::setApplicationName(QString::fromLatin1(identity::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(identity::kVersion));
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);

    registerUrlScheme();

    try {
        AppController app(context->config);
        // The update facility first, then the process facility (restart); nothing else.
        app.update()->facility();
        setRestartArguments(context->options.restartArguments);
        MainWindow window(app);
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
        QTimer::singleShot(0, &app, [&app] {
            try {
                app.start();
            } catch (const std::exception& e) {
                showFatalDialog(e.what());
                fatalStop(kBuildFailedMessage, e.what());
            } catch (...) {
                fatalStop(kBuildFailedMessage);
            }
        });
        return application.exec();
    } catch (const std::exception& e) {
        showFatalDialog(e.what());
        fatalStop(kBuildFailedMessage, e.what());
    }
}
