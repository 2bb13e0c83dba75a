// The main() of a screen benchmark: Qt on the offscreen platform (unless told otherwise)
// with XDG folders of its own, then the registered benchmarks. `release` runs after them,
// while Qt still runs, to tear down what the benchmarks kept (a till and its window).
#pragma once

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

namespace quendrix::bench {

inline int runAppBenchmarks(int argc, char** argv, const std::function<void()>& release = {}) {
    QTemporaryDir xdg;
    if (!xdg.isValid()) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    for (const char* name :
         {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = xdg.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv(name, dir.toLocal8Bit().constData(), 1);
    }
    benchmark::Initialize(&argc, argv);
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (release) release();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quendrix::bench
