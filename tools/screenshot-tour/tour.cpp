// quendrix-screenshot-tour OUTDIR [FILTER [WIDTHS]]: renders every shot (or those whose
// name contains FILTER) to OUTDIR/<shot>-<ur|en>-<light|dark>-<width>.png, at 1280 and 700
// pixels wide or at the comma-separated WIDTHS.
#include "tools/screenshot-tour/tour.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QtTest>
#include <algorithm>
#include <cstdio>

#include "app/controller/appearance.h"
#include "app/controller/language.h"

namespace quendrix::tour {

// Collects the registered shots, then photographs each in every language, scheme and width asked
// for. Registrars fill the list during static initialisation, before main(); keeping it inside a
// function means it exists whichever source file registers first. For each picture main() builds a
// new TourContext, lets the shot prepare it, waits, grabs the window and runs afterShot. The
// context is destroyed before the next picture, so no state passes between them.
std::vector<Shot>& shots() {
    static std::vector<Shot> all;
    return all;
}

void TourContext::create() {
    // main() calls create() after every prepare function, so a second call must leave the existing
    // window alone.
    if (m_created) return;
    m_created = true;
    // Both preferences are stored before the harness builds the controller and window, so these
    // come up in the right language and scheme.
    setPreference(QString::fromLatin1(Language::kKey), language);
    setPreference(QString::fromLatin1(Appearance::kKey),
                  dark ? QStringLiteral("dark") : QStringLiteral("light"));
    AppHarness::create();
    QQuickWindow* w = quickWindow();
    // Lowers the window's own minimum, which could otherwise hold it wider than a narrow picture
    // such as 700.
    w->setMinimumSize(QSize(1, 1));
    w->resize(width, height);
}

bool TourContext::start(int timeoutMs) {
    create();
    return AppHarness::start(timeoutMs);
}

}  // namespace quendrix::tour

using namespace quendrix::tour;

int main(int argc, char* argv[]) {
    // Qt reads the platform when the application object is made, so this comes first. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web panel's engine refuses to run as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine requires this call before the application object is constructed.
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quendrix-screenshot-tour OUTDIR [FILTER]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QList<int> widths{1280, 700};
    if (argc > 3) {
        widths.clear();
        // toInt() gives 0 for text that is no number, so "1280,x,700" leaves 1280 and 700.
        for (const QString& w : QString::fromLocal8Bit(argv[3]).split(QLatin1Char(',')))
            if (w.toInt() > 0) widths << w.toInt();
    }
    QDir().mkpath(out);
    // Sorts a copy by name, because registration order across source files is not fixed.
    auto list = shots();
    std::sort(list.begin(), list.end(),
              [](const Shot& a, const Shot& b) { return qstrcmp(a.name, b.name) < 0; });
    int written = 0;
    for (const Shot& shot : list) {
        // A case-sensitive match anywhere in the name: "till" also picks printer-till-failed.
        if (!filter.isEmpty() && !QString::fromUtf8(shot.name).contains(filter)) continue;
        for (const char* lang : {"ur", "en"}) {
            for (bool dark : {false, true}) {
                for (int width : widths) {
                    TourContext t;
                    t.language = QString::fromLatin1(lang);
                    t.dark = dark;
                    t.width = width;
                    shot.prepare(t);
                    t.create();
                    // Shots that hold a request open set skipIdleWait, as the till would not
                    // become idle for them.
                    if (!t.skipIdleWait) t.waitIdle();
                    QTest::qWait(400);
                    // The first arg() fills %1 to %4 in one pass and the second puts the width in
                    // %5, giving for example till-lines-ur-dark-700.png.
                    const QString file =
                        QStringLiteral("%1/%2-%3-%4-%5.png")
                            .arg(out, QString::fromUtf8(shot.name), t.language,
                                 dark ? QStringLiteral("dark") : QStringLiteral("light"))
                            .arg(width);
                    // The first picture that cannot be saved ends the whole run with exit code 1.
                    if (!t.grab().save(file, "PNG")) {
                        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                        return 1;
                    }
                    if (t.afterShot) t.afterShot();
                    ++written;
                }
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(out));
    return 0;
}
