// Language and looks: the stored choice and the cookie, direction, retranslation, the
// colour scheme with the system's preference, reduced motion, and the icon set.
#include <QFontDatabase>
#include <QGlyphRun>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>
#include <cmath>

#include "app/controller/app_controller.h"
#include "app/controller/appearance.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/models/home_dates.h"
#include "app/ui/icon_glyph.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// The value of a QML expression written inside the app's module (Theme, App in scope).
QVariant evaluate(AppHarness& h, const QString& expression) {
    // Singleton types exist once per engine, so the probe is made with the window's own engine and
    // reads the state the window is showing. A separate engine would answer from its own copies.
    QQmlComponent c(&h.window().engine());
    // The URL is only a name for the inline text. Nothing is fetched from it, but implicit and
    // relative lookups resolve against its folder.
    c.setData(
        ("import QtQuick\nimport Quendrix\nQtObject { property var value: " + expression + " }")
            .toUtf8(),
        QUrl(QStringLiteral("qrc:/Quendrix/qml/Probe.qml")));
    // create() gives the object to the caller; it is freed on return, after its value has been
    // copied into the QVariant.
    std::unique_ptr<QObject> probe(c.create());
    // A broken expression gives no object. The invalid variant returned then converts to 0, false
    // or empty text, so the warning is what tells this case from a real value.
    if (!probe) {
        qWarning("%s", qPrintable(c.errorString()));
        return {};
    }
    return probe->property("value");
}

// Names passed one by one to glyphSvg below. That test also checks the number of entries, so
// adding or removing a name means changing the count there.
const char* const kIcons[] = {"calc",     "list",  "sync",   "lang",    "sun",   "moon",  "info",
                              "alert",    "link",  "search", "barcode", "plus",  "cart",  "trash",
                              "userplus", "check", "ok",     "print",   "up",    "globe", "user",
                              "lock",     "store", "shield", "device",  "truck", "wifi",  "home",
                              "grid",     "cash",  "chart",  "bolt",    "clock"};

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each sRGB channel is made linear, then weighted, green most and blue
    // least. The weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB curve: a straight line near black, a power above it. A channel of 0.5
        // becomes about 0.21, which is why the raw values can't be weighted directly.
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The lighter colour goes on top whichever way round the arguments come, so the result is
    // never below 1. The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 =
    // 21, equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` at its opacity `alpha` over an opaque `under`.
QColor over(const QColor& top, double alpha, const QColor& under) {
    // Mixes channel by channel: a top value of 1.0 at 0.15 over 0.2 gives 0.15 + 0.17 = 0.32. The
    // alpha held inside `top` is ignored, and the result is opaque, as contrast() needs.
    return QColor::fromRgbF(float(top.redF() * alpha + under.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + under.blueF() * (1 - alpha)));
}

}  // namespace

// Qt Test runs each private slot as a test, and one with a `_data` partner once per row. Stored
// choices and the harness's system flags are set before create(), because the tests look at what
// the app makes of them as it starts.
class LookTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The rows give the order of precedence: a live cookie naming a known language, then the
    // stored value, then Urdu.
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
        // The long form is accepted in the cookie and becomes the short code, so the code compared
        // is `en` and not the cookie's text.
        QTest::newRow("cookie english") << "bp_lang=english; max-age=100"
                                        << ""
                                        << "en" << false << "Online";
        // A language the cookie may not name doesn't end the search: the stored `en` is still
        // used.
        QTest::newRow("cookie fr is passed over") << "bp_lang=fr; max-age=100"
                                                  << "en"
                                                  << "en" << false << "Online";
        // A max-age of 0 means the cookie has already run out, so it counts as absent and the
        // stored value decides.
        QTest::newRow("expired cookie") << "bp_lang=en; max-age=0"
                                        << "ur"
                                        << "ur" << true << "آن لائن";
        // Unlike the cookie, a stored value is not checked: the code stays `fr` and the direction
        // is left to right, yet the words are Urdu, because the texts are keyed by their Urdu
        // wording and have no French version.
        QTest::newRow("unknown stored value") << ""
                                              << "fr"
                                              << "fr" << false << "آن لائن";
    }
    void startingLanguage() {
        QFETCH(QString, cookie);
        QFETCH(QString, stored);
        AppHarness h;
        // An empty column means the entry is left out altogether, not stored as empty text.
        if (!cookie.isEmpty()) h.setCookie(cookie);
        if (!stored.isEmpty()) h.setPreference(QStringLiteral("bp_lang"), stored);
        h.create();
        QTEST(h.app().language()->code(), "language");
        QTEST(h.app().language()->rtl(), "rtl");
        // The direction of the whole application must agree with the language object, since
        // layouts mirror by the former.
        QCOMPARE(QGuiApplication::layoutDirection() == Qt::RightToLeft, h.app().language()->rtl());
        QTEST(h.text(QStringLiteral("onlinePill")), "onlineText");
        // Without a business the header and the loading screen name the product.
        QFETCH(QString, onlineText);
        // The expected name follows the words shown and not the direction: the `fr` row runs left
        // to right but still speaks Urdu.
        const QString product = onlineText == QStringLiteral("Online") ? QStringLiteral("Velmora")
                                                                       : QStringLiteral("ویلمورا");
        QCOMPARE(h.text(QStringLiteral("brandName")), product);
        QCOMPARE(h.text(QStringLiteral("bootBrand")), product);
        QFETCH(bool, rtl);
        // The same direction as seen from QML, read through the probe.
        QCOMPARE(evaluate(h, QStringLiteral("Theme.rtl")).toBool(), rtl);
    }

    // The loading screen's product name is painted in both languages: the gradient's
    // colours appear inside its box.
    void loadingScreenPaintsTheProductName_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("urdu") << "ur";
        QTest::newRow("english") << "en";
    }
    void loadingScreenPaintsTheProductName() {
        QFETCH(QString, language);
        AppHarness h;
        // With animations off the picture isn't caught halfway through a fade.
        h.reducedMotion = true;
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.create();
        // start() is not called in this test, so the loading screen is still the one showing.
        QVERIFY(h.shown(QStringLiteral("bootBrand")));
        QTest::qWait(100);
        auto* brand = qobject_cast<QQuickItem*>(h.item(QStringLiteral("bootBrand")));
        const QImage shot = h.grab();
        // The box is turned into scene coordinates and then used directly as pixel positions in
        // the grabbed image, which holds while one scene unit is one pixel.
        const QRectF box = brand->mapRectToScene(QRectF(0, 0, brand->width(), brand->height()));
        int painted = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                // Greys and white have equal channels and never count. The plain accent #6366f1
                // (99, 102, 241) doesn't either, as its red is not above 122, so a hit needs a
                // redder part of the gradient.
                const QColor c = shot.pixelColor(x, y);
                // Between the first and the third accent: red and blue well above green.
                if (c.blue() > c.green() + 60 && c.red() > c.green() + 20) ++painted;
            }
        }
        // A few stray pixels are not enough to pass; on failure the message gives the number
        // found.
        QVERIFY2(painted > 40, qPrintable(QString::number(painted)));
    }

    void unreadableStorageStartsInUrdu() {
        AppHarness h;
        // A folder standing where the settings file belongs makes both reading and writing fail.
        // It has to be there before create(), which opens the preferences.
        QDir().mkpath(h.config.dataDir + QStringLiteral("/preferences.ini"));  // a folder
        h.create();
        QCOMPARE(h.app().language()->code(), QStringLiteral("ur"));
        // Storing fails: the new language holds for now, nothing is shown.
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(h.app().language()->code(), QStringLiteral("en"));
        // A failed store must not reach the user as an error line.
        QCOMPARE(h.app().error(), QString());
    }

    void languageChipSwitchesAndStoresBothPlaces() {
        AppHarness h;
        h.seedLinked();
        h.create();
        // Puts the till offline before it starts; the pill's `Offline` further down depends on it.
        h.app().handleOffline();
        QVERIFY(h.start());
        // The chip names the language a click leads to, not the present one, so it reads English
        // while the tabs are in Urdu.
        QCOMPARE(h.text(QStringLiteral("languageChip")), QStringLiteral("English"));
        QCOMPARE(h.text(QStringLiteral("tab_pos")), QStringLiteral("بل"));
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.app().language()->code(), QStringLiteral("en"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(h.text(QStringLiteral("languageChip")), QStringLiteral("اردو"));
        QCOMPARE(h.text(QStringLiteral("tab_pos")), QStringLiteral("Bill"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("Offline"));
        // A second object on the same file, so the check rests on what was stored and not on the
        // app's own copy.
        Preferences prefs(h.config.dataDir + QStringLiteral("/preferences.ini"));
        QCOMPARE(prefs.value(QStringLiteral("bp_lang")).value_or(QString()), QStringLiteral("en"));
        // cookieText() gives name and value alone, without the attributes, which are kept only in
        // the raw entry read next.
        QCOMPARE(prefs.cookieText(), QStringLiteral("bp_lang=en"));
        // Read with plain QSettings to pin the stored form. The max-age is in seconds: 157680000
        // is 5 × 365 × 86400, five years without leap days.
        QSettings raw(h.config.dataDir + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("cookies/bp_lang/text")).toString(),
                 QStringLiteral("bp_lang=en; path=/; max-age=157680000; SameSite=Lax"));
        // The header mirrors at once: the brand moves to the left edge.
        auto* brand = qobject_cast<QQuickItem*>(h.item(QStringLiteral("brand")));
        // Checked without waiting, so the layout must already have moved when the click returns.
        QVERIFY(brand->mapToScene(QPointF(0, 0)).x() < 100);
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.text(QStringLiteral("tab_pos")), QStringLiteral("بل"));
        // The item found before the switch is used again here: the header has to be laid out anew,
        // not rebuilt, or this pointer would dangle.
        QVERIFY(brand->mapToScene(QPointF(0, 0)).x() > 640);
    }

    // Dates and times are written by the locale of the language, not by fixed patterns.
    void datesAndTimesFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("longDate");
        QTest::addColumn<QString>("weekday");
        // The Urdu row has no leading zeros in the date, a full weekday and the Arabic comma; the
        // English row pads the date, shortens the weekday and writes am in small letters.
        QTest::newRow("urdu") << "ur-PK" << QString::fromUtf8("5/1/2024، 10:05:09 AM")
                              << QString::fromUtf8("جمعہ، 5 جنوری") << QString::fromUtf8("جمعہ");
        QTest::newRow("english") << "en-PK"
                                 << "05/01/2024, 10:05:09 am"
                                 << "Friday, 5 January"
                                 << "Fri";
    }
    void datesAndTimesFollowTheLocale() {
        QFETCH(QString, locale);
        // Day 5 and month 1 differ, so a swapped order would show, and the single-figure minute
        // and second show whether they are padded. 5 January 2024 is a Friday.
        const QDateTime when(QDate(2024, 1, 5), QTime(10, 5, 9));
        // These are plain functions taking the locale by name, so no harness or running language
        // is needed.
        QTEST(home::formatDateTime(when, locale), "dateTime");
        QTEST(home::formatLongDate(when, locale), "longDate");
        QTEST(home::formatWeekday(when, locale), "weekday");
    }

    // A note and an error on screen when the language changes are shown again in the new
    // language; a server's own words stay as they came.
    void linesOnScreenFollowALanguageSwitch() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        // The note and the error are given what textOf() returns for the Urdu wording, which lets
        // the app find their text again when the language changes.
        h.app().showNote(h.app().textOf(QStringLiteral("سنک مکمل")));
        h.app().showError(h.app().textOf(QStringLiteral("نمبر درست لکھیں")));
        QCOMPARE(h.text(QStringLiteral("noteLine")), QStringLiteral("سنک مکمل"));
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.app().note(), QStringLiteral("Sync complete"));
        QCOMPARE(h.app().error(), QStringLiteral("Enter a valid number"));
        QCOMPARE(h.text(QStringLiteral("noteLine")), QStringLiteral("Sync complete"));
        // setError() takes finished words, as a server sends them. It replaces the retranslated
        // error, so the next switch changes the note back and must leave this line alone.
        h.app().setError(QStringLiteral("Server says no"));
        h.click(QStringLiteral("languageChip"));
        QCOMPARE(h.app().note(), QStringLiteral("سنک مکمل"));
        QCOMPARE(h.app().error(), QStringLiteral("Server says no"));
    }

    // Every screen opens at its top, however far the last one was scrolled.
    void aScreenOpensAtItsTop() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        // A low window leaves the page with something to scroll.
        h.quickWindow()->resize(1280, 600);
        h.waitIdle();
        QObject* page = h.item(QStringLiteral("page"));
        // Stands in for a user's scrolling. The page item outlives the navigation, since the same
        // pointer is read afterwards, so the old position would stay unless opening a screen
        // resets it.
        page->setProperty("contentY", 300);
        h.app().navigate(QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("BillsPage")); }, 3000));
        QCOMPARE(page->property("contentY").toReal(), 0.0);
    }

    // Urdu wording is the key: in Urdu it is its own answer, in English it is looked up, and text
    // with no entry comes back unchanged.
    void textLookup() {
        AppHarness h;
        h.create();
        const QString done = QStringLiteral("سنک مکمل");
        QCOMPARE(h.app().tr(done), done);
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(h.app().tr(done), QStringLiteral("Sync complete"));
        QCOMPARE(h.app().tr(QStringLiteral("Server says no")), QStringLiteral("Server says no"));
        // Evaluated after the switch, so this shows that qsTr() in QML follows the same language
        // as the controller's tr().
        QCOMPARE(evaluate(h, QStringLiteral("qsTr(\"نقد\")")).toString(), QStringLiteral("Cash"));
    }

    // Nothing stored and `system` both ask the system; `dark` and any other text settle the matter
    // without it.
    void colourScheme_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored, dark system") << "" << true << true;
        QTest::newRow("nothing stored, light system") << "" << false << false;
        QTest::newRow("dark stored, light system") << "dark" << false << true;
        QTest::newRow("light stored, dark system") << "light" << true << false;
        QTest::newRow("system stored, dark system") << "system" << true << true;
        // The system is dark here on purpose: unknown text must give light, not fall back to the
        // system's choice.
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
        // Checks that the choice reaches the QML theme and not just the controller.
        QCOMPARE(evaluate(h, QStringLiteral("Theme.bg")).value<QColor>(),
                 QColor(dark ? "#0b1020" : "#f1f5f9"));
        // The first accent is the same in both schemes.
        QCOMPARE(evaluate(h, QStringLiteral("Theme.p1")).value<QColor>(), QColor("#6366f1"));
        QObject* chip = h.item(QStringLiteral("themeChip"));
        // Like the language chip, this one shows where a click leads: a sun while dark, a moon
        // while light.
        QCOMPARE(chip->property("iconName").toString(),
                 dark ? QStringLiteral("sun") : QStringLiteral("moon"));
    }

    // Coloured text and figures (change, credit, totals, refusals, waiting) stay readable
    // on every surface they sit on, and selectors' arrows stay visible, in both schemes.
    void colouredTextKeepsItsContrast_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void colouredTextKeepsItsContrast() {
        QFETCH(bool, dark);
        AppHarness h;
        h.setPreference(QStringLiteral("filament:theme:mode"),
                        dark ? QStringLiteral("dark") : QStringLiteral("light"));
        h.create();
        // Looks a theme colour up by name at run time. A misspelt name gives an invalid colour,
        // not a build error, so names must match the theme exactly.
        const auto colour = [&](const char* name) {
            return evaluate(h, QStringLiteral("Theme.") + QLatin1String(name)).value<QColor>();
        };
        // The tints are translucent and lie on a card, so the card is the ground they are mixed
        // with below.
        const QColor card = colour("card");
        const struct {
            const char* text;
            const char* tint;  // the accent whose light tint may lie under the text
        } pairs[] = {{"okText", "ok"},
                     {"badText", "bad"},
                     {"accentText", "p1"},
                     {"amberText", "warn"},
                     {"ink", nullptr}};
        for (const auto& pair : pairs) {
            const QColor text = colour(pair.text);
            QStringList surfaces = {QStringLiteral("card"), QStringLiteral("soft"),
                                    QStringLiteral("bg")};
            // 4.5 is WCAG's AA minimum for text of normal size.
            for (const QString& surface : surfaces) {
                const double ratio = contrast(text, colour(qPrintable(surface)));
                QVERIFY2(
                    ratio >= 4.5,
                    qPrintable(QStringLiteral("%1 on %2: %3").arg(pair.text, surface).arg(ratio)));
            }
            // `ink` has no accent of its own and skips this step. For the others the ground is 15
            // parts accent to 85 parts card, which is nearer the text's own hue and so harder to
            // pass than the card alone.
            if (pair.tint) {
                const double ratio = contrast(text, over(colour(pair.tint), 0.15, card));
                QVERIFY2(
                    ratio >= 4.5,
                    qPrintable(QStringLiteral("%1 on its tint: %2").arg(pair.text).arg(ratio)));
            }
        }
        // A selector's arrow is drawn in the muted colour on the field's colour.
        QVERIFY(contrast(colour("muted"), colour("soft")) >= 3.0);
    }

    void selectorArrowsAreVisibleInTheDarkScheme() {
        AppHarness h;
        h.setPreference(QStringLiteral("filament:theme:mode"), QStringLiteral("dark"));
        h.create();
        QQmlComponent c(&h.window().engine());
        c.setData(
            "import QtQuick\nimport Quendrix\nTillPicker { model: [\"one\", \"two\"]; "
            "width: 200 }",
            QUrl(QStringLiteral("qrc:/Quendrix/qml/till/PickerProbe.qml")));
        // The caller owns the picker. Being declared after the harness, it is destroyed first,
        // while the window and engine still exist.
        std::unique_ptr<QObject> picker(c.create());
        QVERIFY2(picker, qPrintable(c.errorString()));
        auto* item = qobject_cast<QQuickItem*>(picker.get());
        // An item made from a component is not drawn until it has a visual parent. This sets no
        // ownership, so the unique_ptr still frees it.
        item->setParentItem(h.quickWindow()->contentItem());
        // Lifts the picker above the app's own screen, which would otherwise cover it in the grab.
        item->setZ(100);
        QTest::qWait(50);
        auto* arrow = qvariant_cast<QQuickItem*>(item->property("indicator"));
        QVERIFY(arrow);
        const QImage shot = h.grab();
        const QRectF box = arrow->mapRectToScene(QRectF(0, 0, arrow->width(), arrow->height()));
        const QColor field = evaluate(h, QStringLiteral("Theme.soft")).value<QColor>();
        // 1 is the lowest ratio there is, that of two equal colours, so an arrow that isn't drawn
        // leaves it there.
        double best = 1;
        // The best pixel counts, not the average: most of the box is bare field, and the edges of
        // the arrow are blended with it.
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = int(box.left()); x < int(box.right()); ++x)
                best = std::max(best, contrast(shot.pixelColor(x, y), field));
        // 3.0 is WCAG's minimum for graphics that carry meaning, lower than that for text.
        QVERIFY2(best >= 3.0, qPrintable(QString::number(best)));
    }

    void togglingStoresExplicitChoices() {
        AppHarness h;
        // With nothing stored the app starts dark by the system's choice, so the first click has
        // to turn it light.
        h.systemDark = true;
        h.create();
        QVERIFY(h.app().appearance()->dark());
        // Kept across both clicks, so value() must see what the app has just written through its
        // own object.
        Preferences prefs(h.config.dataDir + QStringLiteral("/preferences.ini"));
        h.click(QStringLiteral("themeChip"));
        QVERIFY(!h.app().appearance()->dark());
        // The click stores the scheme itself and never `system`; from then on the system's
        // preference no longer decides.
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
        // The callback reads the local flag by reference, so the test can change the system's
        // preference while the object lives.
        Appearance running(prefs, {[&] { return systemDark; }, [] { return false; }});
        // This is the point where the system is asked; dark() afterwards gives the settled answer.
        running.applyTheme();
        QVERIFY(!running.dark());
        systemDark = true;
        QTest::qWait(20);
        QVERIFY(!running.dark());  // nothing reads the system again while it runs
        // A new object on the same preferences plays the part of a restart. The stored value is
        // still `system`, so it asks again and now gets dark.
        Appearance nextStart(prefs, {[&] { return systemDark; }, [] { return false; }});
        nextStart.applyTheme();
        QVERIFY(nextStart.dark());
    }

    void reducedMotionSwitchesAnimationsOff() {
        AppHarness h;
        h.reducedMotion = true;
        h.create();
        QVERIFY(h.app().appearance()->reducedMotion());
        // Durations in QML pass through Theme.ms(), so returning 0 here ends the animations
        // without touching each one.
        QCOMPARE(evaluate(h, QStringLiteral("Theme.ms(300)")).toInt(), 0);
        // A harness with default settings shows that 300 comes through unchanged, so the 0 above
        // is due to the flag.
        AppHarness moving;
        moving.create();
        QCOMPARE(evaluate(moving, QStringLiteral("Theme.ms(300)")).toInt(), 300);
    }

    void everyIconIsBundledAndStrokedInTheGivenColour() {
        for (const char* name : kIcons) {
            // The SVG text itself is examined, with no window or drawing. The colour must have
            // been written into it as the stroke.
            const QByteArray svg =
                IconGlyph::glyphSvg(QString::fromLatin1(name), QColor("#e11d48"));
            QVERIFY2(!svg.isEmpty(), name);
            QVERIFY2(svg.contains("stroke=\"#e11d48\""), name);
            QVERIFY2(svg.contains("stroke-width=\"1.6\""), name);
            QVERIFY2(svg.contains("stroke-linecap=\"round\""), name);
            QVERIFY2(svg.contains("fill=\"none\""), name);
            QVERIFY2(svg.contains("viewBox=\"0 0 24 24\""), name);
        }
        // Guards the list itself, so an entry lost from it doesn't quietly shrink the check.
        QCOMPARE(int(std::size(kIcons)), 33);
        // An unknown name gives empty bytes, and so does a name with a path in it, which must not
        // reach other bundled files.
        QVERIFY(IconGlyph::glyphSvg(QStringLiteral("nope"), Qt::black).isEmpty());
        QVERIFY(IconGlyph::glyphSvg(QStringLiteral("../fonts/x"), Qt::black).isEmpty());
    }

    void unknownIconDrawsNothingButKeepsItsSize() {
        AppHarness h;
        h.create();
        QQmlComponent c(&h.window().engine());
        // The two icons stand side by side: the unknown one takes columns 0 to 19, the red cart
        // columns 20 to 51.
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
        // Covers the row's whole box: 32 is the height of the taller icon, 52 the width of both.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 52; ++x) {
                const QColor c = shot.pixelColor(int(origin.x()) + x, int(origin.y()) + y);
                // Asks for a clear red; edge pixels that blend into the background may fail it and
                // are not needed.
                const bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
                // The column decides whose pixel it is: x = 19 still belongs to the unknown icon,
                // x = 20 to the cart.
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
        // `expression` is evaluated with `c` as the control. Two measures share a number only
        // while the second is below 100.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("expected");
        QTest::newRow("button padding") << "AppButton {}"
                                        << "c.topPadding * 100 + c.leftPadding" << 814.0;
        QTest::newRow("button radius") << "AppButton {}"
                                       << "c.background.radius" << 12.0;
        // The second part here is the corner radius, not the left padding: 1514 is 15 above and a
        // radius of 14.
        QTest::newRow("big button") << "AppButton { big: true }"
                                    << "c.topPadding * 100 + c.background.radius" << 1514.0;
        QTest::newRow("chip") << "AppButton { chip: true }"
                              << "c.topPadding * 100 + c.leftPadding" << 712.0;
        // Without a label the chip has equal padding, 7 by 7, where a chip with text has 7 by 12.
        QTest::newRow("icon chip") << "AppButton { chip: true; iconOnly: true; iconName: \"sun\" }"
                                   << "c.topPadding * 100 + c.leftPadding" << 707.0;
        QTest::newRow("field") << "AppField {}"
                               << "c.input.topPadding * 100 + c.input.leftPadding" << 911.0;
        // 11 above and 40 on the left, against 9 and 11 for a plain field; the wide left side
        // leaves room for the icon.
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
        // Gives the control an id by rewriting its opening brace: `AppButton {}` becomes
        // `AppButton { id: c; }`. Every opening brace is replaced, so a control in the table may
        // have only one, or the id would be declared twice.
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
        // Nothing is stored, so the app starts in Urdu and the theme's font is the Naskh one.
        QCOMPARE(evaluate(h, QStringLiteral("Theme.font")).toString(),
                 QStringLiteral("Noto Naskh Arabic"));
        // Both families must be registered from the start, as the language can change while the
        // app runs.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Noto Naskh Arabic")));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Plus Jakarta Sans")));
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(evaluate(h, QStringLiteral("Theme.font")).toString(),
                 QStringLiteral("Plus Jakarta Sans"));
    }

    // Amounts are drawn in a bundled number font whose ten figures share one width, so
    // that amounts in a list line up digit under digit.
    void amountsUseFiguresOfOneWidth() {
        AppHarness h;
        h.create();
        const QString family = evaluate(h, QStringLiteral("Theme.numberFont")).toString();
        QVERIFY(QFontDatabase::families().contains(family));
        // The bold face has widths of its own, so it is measured separately.
        for (const bool bold : {false, true}) {
            QFont font(family, 16);
            font.setBold(bold);
            const QFontMetricsF metrics(font);
            // QFontInfo tells which font is really used. Without this check a system fallback with
            // even figures could pass in its place.
            QCOMPARE(QFontInfo(font).family(), family);
            for (char digit = '1'; digit <= '9'; ++digit)
                QCOMPARE(metrics.horizontalAdvance(QLatin1Char(digit)),
                         metrics.horizontalAdvance(QLatin1Char('0')));
        }
    }

    // The text size and the Urdu font are this device's choices, kept for the next start.
    void textSizeAndUrduFontAreRemembered() {
        AppHarness h;
        h.create();
        QCOMPARE(evaluate(h, QStringLiteral("Theme.base")).toReal(), 16.0);
        // Step 2 raises the base size from 16 to 18, and the open window's theme follows without a
        // restart.
        h.app().appearance()->setTextSize(2);
        h.app().appearance()->setNastaliq(true);
        QCOMPARE(evaluate(h, QStringLiteral("Theme.base")).toReal(), 18.0);
        QCOMPARE(evaluate(h, QStringLiteral("Theme.font")).toString(),
                 QStringLiteral("Noto Nastaliq Urdu"));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Noto Nastaliq Urdu")));
        // An out-of-range step is ignored, not cut down to the nearest one; the stored 2 read back
        // below shows it.
        h.app().appearance()->setTextSize(7);  // no such step: unchanged
        Preferences prefs(h.config.dataDir + QStringLiteral("/preferences.ini"));
        // A fresh object on the same file stands for the next start and must take both choices
        // from it.
        Appearance next(prefs, {[] { return false; }, [] { return false; }});
        QCOMPARE(next.textSize(), 2);
        QVERIFY(next.nastaliq());
        // 0 and false have to be written over the earlier choices and not be taken for nothing to
        // store; the third object checks that.
        next.setTextSize(0);
        next.setNastaliq(false);
        Appearance third(prefs, {[] { return false; }, [] { return false; }});
        QCOMPARE(third.textSize(), 0);
        QVERIFY(!third.nastaliq());
    }

    // Text in one font with letters of the other script: each script is drawn in the
    // bundled font made for it, not in a system fallback.
    void eachScriptIsDrawnInItsBundledFont_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("english mode") << "Plus Jakarta Sans";
        QTest::newRow("urdu mode") << "Noto Naskh Arabic";
        QTest::newRow("amounts") << "Noto Sans";
    }
    // Lays out one mixed string and asks which fonts its glyphs really came from, after any
    // fallback.
    void eachScriptIsDrawnInItsBundledFont() {
        QFETCH(QString, family);
        AppHarness h;
        h.create();
        QTextLayout layout(QStringLiteral("Demo کریانہ Store"), QFont(family, 16));
        // glyphRuns() has nothing to return until a line has been made between beginLayout() and
        // endLayout().
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList fonts;
        // Each run carries the raw font that supplied its glyphs, which can differ from the family
        // asked for; that difference is what the test looks at.
        for (const QGlyphRun& run : layout.glyphRuns()) fonts << run.rawFont().familyName();
        fonts.removeDuplicates();
        // The Urdu word must come from the Naskh font in all three rows, even where a Latin family
        // was asked for.
        QVERIFY2(fonts.contains(QStringLiteral("Noto Naskh Arabic")), qPrintable(fonts.join(',')));
        // Latin letters may come from the family asked for or from Plus Jakarta Sans, its partner
        // when the main font is the Urdu one. Any other name means the system filled a gap.
        for (const QString& used : fonts)
            QVERIFY2(used == family || used == QStringLiteral("Noto Naskh Arabic") ||
                         used == QStringLiteral("Plus Jakarta Sans"),
                     qPrintable(used));
    }
};

// Supplies main() with the application object that the windows, fonts and layout direction need.
// The moc file is included below because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_MAIN(LookTest)
#include "look_test.moc"
