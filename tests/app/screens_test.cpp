// The screens as their registrations add them: every page loads from its source, "about this
// device" shows the device and goes back on Escape, and what a screen shows or reports
// (its rows, a refusal, a saved note) reads in the other language after a switch; a kept
// screen stops its animation once another is shown.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest>
#include <functional>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "core/build_config.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

class ScreensTest : public QObject {
    Q_OBJECT

  private slots:
    // Each registered page is found by its name and loads from the source it names.
    void everyRegisteredPageLoads() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        QStringList names;
        for (const QVariant& page : h.app().screenPages())
            names << page.toMap().value(QStringLiteral("name")).toString();
        for (const char* screen :
             {"loading", "setup", "home", "pos", "bills", "milk", "printer", "milkbills",
              "billdetail", "shift", "customers", "cashiers", "about"})
            QVERIFY2(names.contains(QString::fromUtf8(screen)), screen);
        for (const QString& name : names) {
            h.app().setScreen(name);
            QObject* loader = h.item(name + QStringLiteral("Screen"));
            QVERIFY2(loader, qPrintable(name));
            // Loader.Ready; Loader.Error is a wrong source.
            QVERIFY2(h.waitFor([&] { return loader->property("status").toInt() == 1; }, 5000),
                     qPrintable(name));
            QVERIFY2(loader->property("item").value<QObject*>(), qPrintable(name));
        }
        QVERIFY(h.app().model<QObject>(QStringLiteral("about")));
        QVERIFY(!h.app().model<QObject>(QStringLiteral("nowhere")));
    }

    // The loading screen is kept once shown; its endless animation moves its logo while it is
    // on view and stops under another screen, or the window would draw every frame.
    void aKeptScreensAnimationStopsOnceHidden() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.app().setScreen(QStringLiteral("loading"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("bootLogo")); }));
        QObject* logo = h.item(QStringLiteral("bootLogo"));
        const auto movesWithin = [&](int ms) {
            const double before = logo->property("y").toDouble();
            QTest::qWait(ms);
            return logo->property("y").toDouble() != before;
        };
        QVERIFY2(movesWithin(300), "the logo does not float on the loading screen");
        QVERIFY(h.openTill());
        QVERIFY(!h.shown(QStringLiteral("bootLogo")));
        QVERIFY2(!movesWithin(300), "the hidden loading screen still animates");
    }

    void aboutShowsTheDeviceAndGoesBackOnEscape() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("about"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("AboutPage")); }));
        QCOMPARE(h.text(QStringLiteral("aboutHeading")), QStringLiteral("اس آلے کے بارے میں"));
        QCOMPARE(h.text(QStringLiteral("aboutLabel0")), QStringLiteral("اس آلے کا نام"));
        QCOMPARE(h.text(QStringLiteral("aboutValue0")), QStringLiteral("Counter"));
        QCOMPARE(h.text(QStringLiteral("aboutValue1")), QStringLiteral("Demo Kiryana"));
        QCOMPARE(h.text(QStringLiteral("aboutLabel2")), QStringLiteral("ورژن"));
        QCOMPARE(h.text(QStringLiteral("aboutValue2")), QString::fromUtf8(build::kVersion));
        QCOMPARE(h.text(QStringLiteral("aboutValue3")), QDir::toNativeSeparators(h.config.dataDir));

        // The labels are looked up as they are drawn: the switch redraws them.
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.text(QStringLiteral("aboutHeading")), QStringLiteral("About this device"));
        QCOMPARE(h.text(QStringLiteral("aboutLabel0")), QStringLiteral("Device name"));
        QCOMPARE(h.text(QStringLiteral("aboutLabel1")), QStringLiteral("Business"));
        QCOMPARE(h.text(QStringLiteral("aboutLabel2")), QStringLiteral("Version"));
        QCOMPARE(h.text(QStringLiteral("aboutLabel3")), QStringLiteral("Data folder"));
        QCOMPARE(h.text(QStringLiteral("aboutBack")), QStringLiteral("Back"));

        QTest::keyClick(h.quickWindow(), Qt::Key_Escape);
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
    }

    // A line a screen reported is made again in the new language; so is it switching back.
    void aScreensLineFollowsALanguageSwitch() {
        struct Case {
            const char* name;
            bool linked;
            std::function<void(AppHarness&)> act;
            const char* line;  // "noteLine" or "errorLine"
            QString urdu;
            QString english;
        };
        const std::vector<Case> cases = {
            {"a pairing code of the wrong form", false,
             [](AppHarness& h) {
                 h.typeText(QStringLiteral("setupPairCode"), QStringLiteral("12\n"));
             },
             "errorLine",
             QStringLiteral(
                 "جوڑنے کا کوڈ 8 سے 12 حروف، ہندسوں یا \"-\" کا ہوتا ہے، جیسے ABCD-1234۔"),
             QStringLiteral(
                 "A pairing code has 8 to 12 letters, digits or \"-\", like ABCD-1234.")},
            {"the printer's settings saved", true,
             [](AppHarness& h) {
                 h.app().navigate(QStringLiteral("printer"));
                 QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("printerSave")); }));
                 h.click(QStringLiteral("printerAutoPrint"));
                 h.click(QStringLiteral("printerSave"));
             },
             "noteLine", QStringLiteral("سیٹنگ محفوظ ہو گئی"), QStringLiteral("Settings saved")},
            {"a month of the wrong form", true,
             [](AppHarness& h) {
                 h.app().navigate(QStringLiteral("milkbills"));
                 QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("milkBillsMonth")); }));
                 QObject* month = h.item(QStringLiteral("milkBillsMonth"));
                 month->setProperty("text", QString());
                 h.typeText(QStringLiteral("milkBillsMonth"), QStringLiteral("2026-13\n"));
             },
             "errorLine", QStringLiteral("مہینہ YYYY-MM لکھیں"),
             QStringLiteral("Write the month as YYYY-MM")},
        };
        for (const Case& c : cases) {
            AppHarness h;
            if (c.linked) h.seedLinked();
            h.create();
            h.app().handleOffline();
            QVERIFY2(h.start(), c.name);
            c.act(h);
            const QString line = QString::fromUtf8(c.line);
            QVERIFY2(h.waitFor([&] { return h.text(line) == c.urdu; }, 5000),
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + h.text(line)));
            h.click(QStringLiteral("languageChip"));
            QVERIFY2(h.text(line) == c.english,
                     qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + h.text(line)));
            h.click(QStringLiteral("languageChip"));
            QVERIFY2(h.text(line) == c.urdu, c.name);
        }
    }

    // A saved PDF's note names its file after a text of the table: the text follows a
    // language switch and the path stays as it is.
    void aSavedPdfsNoteFollowsALanguageSwitch() {
        QTemporaryDir config;
        QTemporaryDir documents;
        QFile dirs(config.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
        dirs.close();
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });

        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("milk"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("milkRouteSheetPdf")); }));
        h.click(QStringLiteral("milkRouteSheetPdf"));
        const QString urdu = QStringLiteral("پی ڈی ایف محفوظ ہو گئی: ");
        QVERIFY2(h.waitFor([&] { return h.text(QStringLiteral("noteLine")).startsWith(urdu); }),
                 qPrintable(h.text(QStringLiteral("noteLine"))));
        const QString path = h.text(QStringLiteral("noteLine")).mid(urdu.size());
        QVERIFY2(path.startsWith(documents.path()) && QFileInfo::exists(path), qPrintable(path));
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.text(QStringLiteral("noteLine")), QStringLiteral("PDF saved: ") + path);
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.text(QStringLiteral("noteLine")), urdu + path);
    }
};

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
