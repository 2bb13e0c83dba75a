// The receipt printer's settings screen, driven by keys and clicks: reached from the home
// screen in both languages, typed and saved as the device's own settings (remembered,
// never synced), refused when wrong, and the test print and drawer test against the
// stand-in printer on loopback.
#include <QtQuickTest/quicktest.h>

#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/controller/printer_preferences.h"
#include "app/screens/printer/printer_model.h"
#include "core/print/printer_error.h"
#include "core/sync/sync_engine.h"
#include "support/app_harness.h"
#include "tools/stand-in-printer/stand_in_printer.h"

using namespace quendrix;
using namespace quendrix::testing;
using standin::StandInPrinter;

class PrinterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;
    PrinterModel* model() { return h->app().printer(); }

    void openSettings(const QString& language = QStringLiteral("ur")) {
        h = std::make_unique<AppHarness>();
        h->seedLinked();
        h->setPreference(QString::fromLatin1(Language::kKey), language);
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("quickPrinter")); }));
        // The home screen's layouts run once after start: the tile is clicked where it is drawn.
        QVERIFY(QQuickTest::qWaitForPolish(h->quickWindow()));
        h->click(QStringLiteral("quickPrinter"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("PrinterPage")); }));
        QCOMPARE(h->app().screen(), QStringLiteral("printer"));
    }

    QQuickItem* quick(const char* name) {
        return qobject_cast<QQuickItem*>(h->item(QString::fromLatin1(name)));
    }

    // Focuses the item and presses a key, as a keyboard user does.
    void press(const char* name, Qt::Key key) {
        QQuickItem* it = quick(name);
        QVERIFY(it);
        // A labelled field hands over its inner input.
        if (auto* input = it->property("input").value<QQuickItem*>()) it = input;
        it->forceActiveFocus();
        QTest::keyClick(h->quickWindow(), key);
    }

    PrinterSettings stored() { return readPrinterSettings(h->app().preferences()); }

    void chooseNetwork(const QString& address) {
        h->click(QStringLiteral("printerKind_network"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("printerAddress")); }));
        h->typeText(QStringLiteral("printerAddress"), address);
    }

  private Q_SLOTS:
    void cleanup() { h.reset(); }

    void reachedFromTheHomeScreenInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Urdu") << "ur" << QString::fromUtf8("پرنٹر")
                              << QString::fromUtf8("رسید پرنٹر")
                              << QString::fromUtf8("پرنٹ ڈائیلاگ");
        QTest::newRow("English") << "en"
                                 << "Printer"
                                 << "Receipt printer"
                                 << "Print dialog";
    }
    void reachedFromTheHomeScreenInBothLanguages() {
        QFETCH(QString, language);
        h = std::make_unique<AppHarness>();
        h->seedLinked();
        h->setPreference(QString::fromLatin1(Language::kKey), language);
        h->create();
        QVERIFY(h->start());
        QTEST(h->text(QStringLiteral("quickPrinter")), "tile");
        // The home screen's layouts run once after start: the tile is clicked where it is drawn.
        QVERIFY(QQuickTest::qWaitForPolish(h->quickWindow()));
        h->click(QStringLiteral("quickPrinter"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("PrinterPage")); }));
        QTEST(h->text(QStringLiteral("printerHeading")), "heading");
        QTEST(h->text(QStringLiteral("printerKind_dialog")), "dialog");
        // The print dialog by default: no address, no paper, no tests.
        QVERIFY(!h->shown(QStringLiteral("printerAddress")));
        QVERIFY(!h->shown(QStringLiteral("printerTest")));
        QVERIFY(!quick("printerDrawer")->isEnabled());
    }

    void settingsAreTypedSavedAndRemembered() {
        openSettings();
        chooseNetwork(QString::fromUtf8("۱۹۲.۱۶۸.۱.۵۰:۹۱۰۱"));
        h->click(QStringLiteral("printerPaper_512"));
        press("printerDrawer", Qt::Key_Space);
        press("printerAutoPrint", Qt::Key_Return);
        QVERIFY(model()->changed());
        QCOMPARE(stored().kind, PrinterKind::Dialog);  // nothing stored before Save
        // Enter in the address field saves.
        press("printerAddress", Qt::Key_Return);
        QCOMPARE(h->app().note(), QString::fromUtf8("سیٹنگ محفوظ ہو گئی"));
        QVERIFY(h->app().error().isEmpty());
        const PrinterSettings s = stored();
        QCOMPARE(s.kind, PrinterKind::Network);
        QCOMPARE(QString::fromStdString(s.address), QStringLiteral("192.168.1.50:9101"));
        QCOMPARE(s.paperDots, 512);
        QVERIFY(s.drawer);
        QVERIFY(s.autoPrint);
        QVERIFY(!model()->changed());
        QCOMPARE(h->text(QStringLiteral("printerAddress")), QStringLiteral("192.168.1.50:9101"));
        // The device's own: not in the store's settings, nothing waiting to sync.
        QVERIFY(!getSetting(h->app().store(), "printer_kind").has_value());
        QCOMPARE(pendingCount(h->app().store()), std::size_t(0));
        // Another start on the same data folder finds them.
        AppHarness again;
        again.config.dataDir = h->config.dataDir;
        again.create();
        again.app().navigate(QStringLiteral("printer"));
        QCOMPARE(again.app().printer()->kind(), QStringLiteral("network"));
        QCOMPARE(again.app().printer()->address(), QStringLiteral("192.168.1.50:9101"));
        QCOMPARE(again.app().printer()->paperDots(), 512);
        QVERIFY(again.app().printer()->drawer() && again.app().printer()->autoPrint());
    }

    void aWrongAddressIsRefusedAndNothingStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("three parts") << "192.168.1";
        QTest::newRow("port too big") << "192.168.1.50:70000";
        QTest::newRow("a web address") << "http://192.168.1.50";
        QTest::newRow("empty") << "";
    }
    void aWrongAddressIsRefusedAndNothingStored() {
        QFETCH(QString, typed);
        openSettings();
        chooseNetwork(typed);
        h->click(QStringLiteral("printerSave"));
        QCOMPARE(h->app().error(), QString::fromUtf8(kPrinterBadAddress));
        QCOMPARE(stored().kind, PrinterKind::Dialog);
        // What was typed stays to be put right.
        QCOMPARE(h->text(QStringLiteral("printerAddress")), typed);
        QVERIFY(model()->changed());
    }

    void theDrawerNeedsADirectConnection() {
        openSettings();
        QVERIFY(!quick("printerDrawer")->isEnabled());
        chooseNetwork(QStringLiteral("10.0.0.9"));
        QVERIFY(quick("printerDrawer")->isEnabled());
        press("printerDrawer", Qt::Key_Space);
        QVERIFY(model()->drawer());
        h->click(QStringLiteral("printerKind_dialog"));
        QVERIFY(!model()->drawer());
        QVERIFY(!quick("printerDrawer")->property("checked").toBool());
        // Back to the network: the typed address is gone with the kind, as nothing was saved.
        h->click(QStringLiteral("printerKind_network"));
        QCOMPARE(model()->address(), QString());
    }

    void aTestPrintReachesThePrinterAtTheChosenWidth_data() {
        QTest::addColumn<int>("dots");
        QTest::newRow("576") << 576;
        QTest::newRow("384") << 384;
    }
    void aTestPrintReachesThePrinterAtTheChosenWidth() {
        QFETCH(int, dots);
        StandInPrinter printer;
        QVERIFY(printer.start());
        openSettings(QStringLiteral("en"));
        chooseNetwork(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
        h->click(QStringLiteral("printerPaper_%1").arg(dots));
        h->click(QStringLiteral("printerTest"));
        QVERIFY(printer.waitForJobs(1, std::chrono::milliseconds(10000)));
        const auto job = printer.jobs().at(0);
        QCOMPARE(job.picture.width, dots);
        QVERIFY(job.picture.height > 100);
        const auto names = job.commandNames();
        QCOMPARE(std::count(names.begin(), names.end(), "ESC p"), 0);
        QCOMPARE(names.at(names.size() - 2), std::string("GS V"));
        QVERIFY(h->waitFor([&] { return !model()->busy(); }));
        QCOMPARE(h->app().note(), QStringLiteral("Test print sent"));
        // The test used the form; nothing was stored.
        QCOMPARE(stored().kind, PrinterKind::Dialog);
    }

    void theDrawerTestSendsOnlyTheKick() {
        StandInPrinter printer;
        QVERIFY(printer.start());
        openSettings();
        chooseNetwork(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
        h->click(QStringLiteral("printerTestDrawer"));
        QVERIFY(printer.waitForJobs(1, std::chrono::milliseconds(10000)));
        // Asked again after the kick: the printer took it.
        const std::vector<std::string> expected{"DLE EOT", "DLE EOT", "ESC @", "ESC p", "DLE EOT"};
        QCOMPARE(printer.jobs().at(0).commandNames(), expected);
        QVERIFY(h->waitFor([&] { return !model()->busy(); }));
        QCOMPARE(h->app().note(), QString::fromUtf8("دراز کو کھلنے کا اشارہ بھیج دیا"));
    }

    void aTestPrintWithNoPrinterSaysWhyAndTheScreenStaysLive() {
        const int port = standin::unusedLoopbackPort();
        openSettings(QStringLiteral("en"));
        chooseNetwork(QStringLiteral("127.0.0.1:%1").arg(port));
        h->click(QStringLiteral("printerTest"));
        QVERIFY(h->waitFor([&] { return !model()->busy(); }, 10000));
        QVERIFY2(h->app().error().startsWith(QStringLiteral("Could not reach the printer.")),
                 qPrintable(h->app().error()));
        QVERIFY(h->app().note().isEmpty());
        // And another try is possible at once.
        QVERIFY(quick("printerTest")->isEnabled());
    }
};

QTEST_MAIN(PrinterTest)
#include "printer_test.moc"
