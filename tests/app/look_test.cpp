// Language and looks: the stored choice and the cookie, direction, retranslation, the
// colour scheme with the system's preference, reduced motion, and the icon set.
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/appearance.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/ui/icon_glyph.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// The value of a QML expression written inside the app's module (Theme, App in scope).
QVariant evaluate(AppHarness& h, const QString& expression) {
    QQmlComponent c(&h.window().engine());
    c.setData(
        ("import QtQuick\nimport Quendrix\nQtObject { property var value: " + expression + " }")
            .toUtf8(),
        QUrl(QStringLiteral("qrc:/Quendrix/qml/Probe.qml")));
    std::unique_ptr<QObject> probe(c.create());
    if (!probe) {
        qWarning("%s", qPrintable(c.errorString()));
        return {};
    }
    return probe->property("value");
}

const char* const kIcons[] = {"calc",     "list",  "sync",   "lang",    "sun",   "moon",  "info",
                              "alert",    "link",  "search", "barcode", "plus",  "cart",  "trash",
                              "userplus", "check", "ok",     "print",   "up",    "globe", "user",
                              "lock",     "store", "shield", "device",  "truck", "wifi",  "home",
                              "grid",     "cash",  "chart",  "bolt",    "clock"};

}  // namespace

class LookTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void startingLanguage_data() {
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QString>("onlineText");
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "ur" << true << "آن لائن";
        QTest::newRow("cookie before storage") << "bp_lang=en; path=/; max-age=100"
                                               << "ur"
                                               << "en" << false << "Online";
        QTest::newRow("cookie english") << "bp_lang=english; max-age=100"
                                        << ""
                                        << "en" << false << "Online";
        QTest::newRow("cookie fr is passed over") << "bp_lang=fr; max-age=100"
                                                  << "en"
                                                  << "en" << false << "Online";
        QTest::newRow("expired cookie") << "bp_lang=en; max-age=0"
                                        << "ur"
                                        << "ur" << true << "آن لائن";
        QTest::newRow("unknown stored value") << ""
                                              << "fr"
                                              << "fr" << false << "آن لائن";
    }
    void startingLanguage() {
        QFETCH(QString, cookie);
        QFETCH(QString, stored);
        AppHarness h;
        if (!cookie.isEmpty()) h.setCookie(cookie);
        if (!stored.isEmpty()) h.setPreference(QStringLiteral("bp_lang"), stored);
        h.create();
        QTEST(h.app().language()->code(), "language");
        QTEST(h.app().language()->rtl(), "rtl");
        QCOMPARE(QGuiApplication::layoutDirection() == Qt::RightToLeft, h.app().language()->rtl());
        QTEST(h.text(QStringLiteral("onlinePill")), "onlineText");
        // Without a business the header and the loading screen name the product.
        QFETCH(QString, onlineText);
        const QString product = onlineText == QStringLiteral("Online") ? QStringLiteral("Velmora")
                                                                       : QStringLiteral("ویلمورا");
        QCOMPARE(h.text(QStringLiteral("brandName")), product);
        QCOMPARE(h.text(QStringLiteral("bootBrand")), product);
        QFETCH(bool, rtl);
        QCOMPARE(evaluate(h, QStringLiteral("Theme.rtl")).toBool(), rtl);
    }

    void unreadableStorageStartsInUrdu() {
        AppHarness h;
        QDir().mkpath(h.config.dataDir + QStringLiteral("/preferences.ini"));  // a folder
        h.create();
        QCOMPARE(h.app().language()->code(), QStringLiteral("ur"));
        // Storing fails: the new language holds for now, nothing is shown.
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(h.app().language()->code(), QStringLiteral("en"));
        QCOMPARE(h.app().error(), QString());
    }

    void languageChipSwitchesAndStoresBothPlaces() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        QCOMPARE(h.text(QStringLiteral("languageChip")), QStringLiteral("English"));
        QCOMPARE(h.text(QStringLiteral("tab_pos")), QStringLiteral("بل"));
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.app().language()->code(), QStringLiteral("en"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(h.text(QStringLiteral("languageChip")), QStringLiteral("اردو"));
        QCOMPARE(h.text(QStringLiteral("tab_pos")), QStringLiteral("Bill"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("Offline"));
        Preferences prefs(h.config.dataDir + QStringLiteral("/preferences.ini"));
        QCOMPARE(prefs.value(QStringLiteral("bp_lang")).value_or(QString()), QStringLiteral("en"));
        QCOMPARE(prefs.cookieText(), QStringLiteral("bp_lang=en"));
        QSettings raw(h.config.dataDir + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("cookies/bp_lang/text")).toString(),
                 QStringLiteral("bp_lang=en; path=/; max-age=157680000; SameSite=Lax"));
        // The header mirrors at once: the brand moves to the left edge.
        auto* brand = qobject_cast<QQuickItem*>(h.item(QStringLiteral("brand")));
        QVERIFY(brand->mapToScene(QPointF(0, 0)).x() < 100);
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.text(QStringLiteral("tab_pos")), QStringLiteral("بل"));
        QVERIFY(brand->mapToScene(QPointF(0, 0)).x() > 640);
    }

    void textLookup() {
        AppHarness h;
        h.create();
        const QString done = QStringLiteral("سنک مکمل");
        QCOMPARE(h.app().tr(done), done);
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(h.app().tr(done), QStringLiteral("Sync complete"));
        QCOMPARE(h.app().tr(QStringLiteral("Server says no")), QStringLiteral("Server says no"));
        QCOMPARE(evaluate(h, QStringLiteral("qsTr(\"نقد\")")).toString(), QStringLiteral("Cash"));
    }

    void colourScheme_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored, dark system") << "" << true << true;
        QTest::newRow("nothing stored, light system") << "" << false << false;
        QTest::newRow("dark stored, light system") << "dark" << false << true;
        QTest::newRow("light stored, dark system") << "light" << true << false;
        QTest::newRow("system stored, dark system") << "system" << true << true;
        QTest::newRow("other text counts as light") << "sepia" << true << false;
    }
    void colourScheme() {
        QFETCH(QString, stored);
        AppHarness h;
        if (!stored.isEmpty()) h.setPreference(QStringLiteral("filament:theme:mode"), stored);
        QFETCH(bool, systemDark);
        h.systemDark = systemDark;
        h.create();
        QTEST(h.app().appearance()->dark(), "dark");
        QFETCH(bool, dark);
        QCOMPARE(evaluate(h, QStringLiteral("Theme.bg")).value<QColor>(),
                 QColor(dark ? "#0b1020" : "#f1f5f9"));
        QCOMPARE(evaluate(h, QStringLiteral("Theme.p1")).value<QColor>(), QColor("#6366f1"));
        QObject* chip = h.item(QStringLiteral("themeChip"));
        QCOMPARE(chip->property("iconName").toString(),
                 dark ? QStringLiteral("sun") : QStringLiteral("moon"));
    }

    void togglingStoresExplicitChoices() {
        AppHarness h;
        h.systemDark = true;
        h.create();
        QVERIFY(h.app().appearance()->dark());
        Preferences prefs(h.config.dataDir + QStringLiteral("/preferences.ini"));
        h.click(QStringLiteral("themeChip"));
        QVERIFY(!h.app().appearance()->dark());
        QCOMPARE(prefs.value(QStringLiteral("filament:theme:mode")).value_or(QString()),
                 QStringLiteral("light"));
        h.click(QStringLiteral("themeChip"));
        QVERIFY(h.app().appearance()->dark());
        QCOMPARE(prefs.value(QStringLiteral("filament:theme:mode")).value_or(QString()),
                 QStringLiteral("dark"));
    }

    void systemPreferenceChangesWaitForTheNextStart() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(QStringLiteral("preferences.ini")));
        prefs.setValue(QString::fromLatin1(Appearance::kKey), QStringLiteral("system"));
        bool systemDark = false;
        Appearance running(prefs, {[&] { return systemDark; }, [] { return false; }});
        running.applyTheme();
        QVERIFY(!running.dark());
        systemDark = true;
        QTest::qWait(20);
        QVERIFY(!running.dark());  // nothing reads the system again while it runs
        Appearance nextStart(prefs, {[&] { return systemDark; }, [] { return false; }});
        nextStart.applyTheme();
        QVERIFY(nextStart.dark());
    }

    void reducedMotionSwitchesAnimationsOff() {
        AppHarness h;
        h.reducedMotion = true;
        h.create();
        QVERIFY(h.app().appearance()->reducedMotion());
        QCOMPARE(evaluate(h, QStringLiteral("Theme.ms(300)")).toInt(), 0);
        AppHarness moving;
        moving.create();
        QCOMPARE(evaluate(moving, QStringLiteral("Theme.ms(300)")).toInt(), 300);
    }

    void everyIconIsBundledAndStrokedInTheGivenColour() {
        for (const char* name : kIcons) {
            const QByteArray svg =
                IconGlyph::glyphSvg(QString::fromLatin1(name), QColor("#e11d48"));
            QVERIFY2(!svg.isEmpty(), name);
            QVERIFY2(svg.contains("stroke=\"#e11d48\""), name);
            QVERIFY2(svg.contains("stroke-width=\"1.6\""), name);
            QVERIFY2(svg.contains("stroke-linecap=\"round\""), name);
            QVERIFY2(svg.contains("fill=\"none\""), name);
            QVERIFY2(svg.contains("viewBox=\"0 0 24 24\""), name);
        }
        QCOMPARE(int(std::size(kIcons)), 33);
        QVERIFY(IconGlyph::glyphSvg(QStringLiteral("nope"), Qt::black).isEmpty());
        QVERIFY(IconGlyph::glyphSvg(QStringLiteral("../fonts/x"), Qt::black).isEmpty());
    }

    void unknownIconDrawsNothingButKeepsItsSize() {
        AppHarness h;
        h.create();
        QQmlComponent c(&h.window().engine());
        c.setData(
            "import QtQuick\nimport Quendrix\nRow { Icon { objectName: \"a\"; name: \"nope\" } "
            "Icon { objectName: \"b\"; name: \"cart\"; size: 32; color: \"red\" } }",
            QUrl(QStringLiteral("qrc:/Quendrix/qml/LookProbe.qml")));
        std::unique_ptr<QObject> row(c.create());
        QVERIFY2(row, qPrintable(c.errorString()));
        auto* rowItem = qobject_cast<QQuickItem*>(row.get());
        rowItem->setParentItem(h.quickWindow()->contentItem());
        rowItem->setZ(100);
        QCOMPARE(rowItem->width(), 52.0);  // 20 (the default) + 32
        QTest::qWait(50);
        const QImage shot = h.grab();
        const QPointF origin = rowItem->mapToScene(QPointF(0, 0));
        int redInKnown = 0, redInUnknown = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 52; ++x) {
                const QColor c = shot.pixelColor(int(origin.x()) + x, int(origin.y()) + y);
                const bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
                if (red) (x < 20 ? redInUnknown : redInKnown)++;
            }
        }
        QCOMPARE(redInUnknown, 0);
        QVERIFY(redInKnown > 20);
    }

    // The common controls' measures: buttons and chips, fields plain and with an icon, and
    // the empty state's 40 by 10 pixels of padding. Two measures read as one number:
    // vertical * 100 + horizontal (8 by 14 is 814).
    void controlMeasures_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("expected");
        QTest::newRow("button padding") << "AppButton {}"
                                        << "c.topPadding * 100 + c.leftPadding" << 814.0;
        QTest::newRow("button radius") << "AppButton {}"
                                       << "c.background.radius" << 12.0;
        QTest::newRow("big button") << "AppButton { big: true }"
                                    << "c.topPadding * 100 + c.background.radius" << 1514.0;
        QTest::newRow("chip") << "AppButton { chip: true }"
                              << "c.topPadding * 100 + c.leftPadding" << 712.0;
        QTest::newRow("icon chip") << "AppButton { chip: true; iconOnly: true; iconName: \"sun\" }"
                                   << "c.topPadding * 100 + c.leftPadding" << 707.0;
        QTest::newRow("field") << "AppField {}"
                               << "c.input.topPadding * 100 + c.input.leftPadding" << 911.0;
        QTest::newRow("field with an icon")
            << "AppField { icon: \"user\" }"
            << "c.input.topPadding * 100 + c.input.leftPadding" << 1140.0;
        QTest::newRow("empty state") << "EmptyState { title: \"x\" }"
                                     << "c.topPadding * 100 + c.leftPadding" << 4010.0;
    }
    void controlMeasures() {
        QFETCH(QString, control);
        QFETCH(QString, expression);
        AppHarness h;
        h.create();
        QQmlComponent c(&h.window().engine());
        c.setData(("import QtQuick\nimport Quendrix\nItem { property var value: " + expression +
                   "\n " + control.replace(QStringLiteral("{"), QStringLiteral("{ id: c; ")) + " }")
                      .toUtf8(),
                  QUrl(QStringLiteral("qrc:/Quendrix/qml/MeasureProbe.qml")));
        std::unique_ptr<QObject> probe(c.create());
        QVERIFY2(probe, qPrintable(c.errorString()));
        QTEST(probe->property("value").toDouble(), "expected");
    }

    void urduIsDrawnInTheBundledNaskhFont() {
        AppHarness h;
        h.create();
        QCOMPARE(evaluate(h, QStringLiteral("Theme.font")).toString(),
                 QStringLiteral("Noto Naskh Arabic"));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Noto Naskh Arabic")));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Plus Jakarta Sans")));
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(evaluate(h, QStringLiteral("Theme.font")).toString(),
                 QStringLiteral("Plus Jakarta Sans"));
    }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
