// The window shell: screens at start-up, header items, note and error lines, the dock.
#include <QtTest>

#include "app/controller/app_controller.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

class ShellTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void setupWithoutTokenHasNoTabsSyncOrDock() {
        AppHarness h;
        h.create();
        QCOMPARE(h.app().screen(), QStringLiteral("loading"));
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
        QVERIFY(h.waitFor([&] { return h.shown("SetupPage"); }, 3000));
        QVERIFY(!h.shown("tabs"));
        QVERIFY(!h.shown("syncButton"));
        QVERIFY(!h.shown("dock"));
        QVERIFY(h.shown("languageChip"));
        QVERIFY(h.shown("themeChip"));
        QCOMPARE(h.window().window()->title(), QStringLiteral("Velmora · ویلمورا"));
    }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
