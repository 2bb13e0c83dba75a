// The milk round screen: the day bar, the summary, the rows and their actions, saving
// from the buttons and Enter, the day and filters kept, and the reload after a sync.
#include <sqlite3.h>

#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/screens/milk/milk_model.h"
#include "app/screens/milk/milk_rows.h"
#include "core/milk/delivery.h"
#include "core/milk/delivery_id.h"
#include "core/sync/device_link.h"
#include "core/sync/sync_engine.h"
#include "support/app_harness.h"
#include "support/milk_fixture.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

constexpr const char* kDay = "2024-03-05";

// A linked till, offline from any server, whose store holds a small round.
void seedRound(AppHarness& h) {
    h.seedLinked();
    LocalStore& s = h.store();
    putMilkHouses(s, "Fresh milk");
    s.put("customer", {{"id", "c2"}, {"name", "Bilal"}, {"phone", "   "}, {"version", 1}});
    s.put("other", milkSubscription("s1", "c1", 1));
    s.put("other", milkSubscription("s2", "c2", 0));
    s.put("other", milkSubscription("s3", "c3", 2.5, "evening", "r-2"));
    s.put("other", {{"entity", "milk_route"},
                    {"id", "r-1"},
                    {"name", "ماڈل ٹاؤن"},
                    {"sort", 1},
                    {"version", 1}});
    s.put(
        "other",
        {{"entity", "milk_route"}, {"id", "r-2"}, {"name", "گلبرگ"}, {"sort", 2}, {"version", 1}});
}

// Clicks once the window has laid out what the last reload made: a reset list places
// its new rows only on the next frame.
void press(AppHarness& h, const char* objectName) {
    h.waitIdle();
    QTest::qWait(30);
    h.click(QString::fromLatin1(objectName));
}

}  // namespace

class MilkTest : public QObject {
    Q_OBJECT

    // Starts a seeded till and opens the milk screen on kDay.
    bool open(AppHarness& h) {
        seedRound(h);
        h.create();
        if (!h.start()) return false;
        h.waitIdle();
        h.app().milk()->setDay(QString::fromLatin1(kDay));
        h.app().navigate(QStringLiteral("milk"));
        return h.waitFor([&] { return h.shown("MilkPage") && h.item("milkRow0"); });
    }

    static int deliveries(AppHarness& h) {
        return static_cast<int>(h.store().countByIndex("other", "entity", "milk_delivery"));
    }
    static Json delivery(AppHarness& h, const char* sub, const char* day = kDay) {
        auto d =
            h.store().get("other", Json::array({"milk_delivery", deliveryId(sub, day, "morning")}));
        return d ? *d : Json();
    }
    // A row's small line as read (the shown text leads with a direction mark).
    static QString lineOf(AppHarness& h, int i) {
        QObject* line = h.item(QStringLiteral("milkLine%1").arg(i));
        return line ? line->property("line").toString() : QString();
    }
    static QVariantMap row(AppHarness& h, int i) { return h.app().milk()->rows()->get(i); }

  private Q_SLOTS:
    void threeDueRowsGiveTwoHousesAndTheirTotal() {
        AppHarness h;
        QVERIFY(open(h));
        QCOMPARE(h.app().milk()->rows()->count(), 3);
        QVERIFY(h.shown("milkList"));
        QVERIFY(!h.shown("milkEmpty"));
        QCOMPARE(h.text("milkHouses"), QStringLiteral("2"));
        QCOMPARE(h.text("milkTotal"), QStringLiteral("3.5"));
        // Morning rows first, the evening one last; quantity texts in shortest form.
        QCOMPARE(row(h, 0)[QStringLiteral("customer")].toString(), QStringLiteral("Asad"));
        QCOMPARE(row(h, 2)[QStringLiteral("shift")].toString(), QStringLiteral("evening"));
        QCOMPARE(h.text("milkQty2"), QStringLiteral("2.5"));
        QCOMPARE(lineOf(h, 0), QString::fromUtf8("Fresh milk - 1 L · صبح · ماڈل ٹاؤن"));
        QCOMPARE(lineOf(h, 2), QString::fromUtf8("Fresh milk - 1 L · شام · گلبرگ"));
        // A line that starts in Latin script still reads right to left in Urdu.
        QVERIFY(h.text("milkLine0").startsWith(QChar(0x200F)));
        // Due rows offer "Not today" but not "Usual"; only a phone gives the call chip.
        QVERIFY(h.shown("milkNotToday0"));
        QVERIFY(!h.shown("milkUsual0"));
        // A phone of spaces alone is no phone to call.
        QVERIFY(h.shown("milkCall0"));
        QVERIFY(!h.shown("milkCall1"));
        QCOMPARE(row(h, 1)[QStringLiteral("tel")].toString(), QString());
        QCOMPARE(row(h, 0)[QStringLiteral("tel")].toString(), QStringLiteral("tel:+923001234567"));
    }

    void enterSavesTheTypedQuantity() {
        AppHarness h;
        QVERIFY(open(h));
        const int pendingBefore = h.app().pendingCount();
        QQuickItem* field = qobject_cast<QQuickItem*>(h.item("milkQty0"));
        QVERIFY(field);
        field->setProperty("text", QString());
        h.typeText("milkQty0", QStringLiteral("1,5\n"));
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(delivery(h, "s1")["quantity"], 1.5);
        QCOMPARE(delivery(h, "s1")["status"], "delivered");
        QCOMPARE(h.app().note(), QString::fromUtf8("محفوظ ہو گیا"));
        QCOMPARE(h.app().pendingCount(), pendingBefore + 1);
        // The reload kept the same row in place, so the field keeps the focus.
        QCOMPARE(row(h, 0)[QStringLiteral("status")].toString(), QStringLiteral("delivered"));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(h.text("milkQty0"), QStringLiteral("1.5"));
        QCOMPARE(lineOf(h, 0), QString::fromUtf8("Fresh milk - 1 L · صبح · ماڈل ٹاؤن · معمول 1"));
        QCOMPARE(h.text("milkTotal"), QStringLiteral("4"));
    }

    void anEmptiedFieldRecordsSkipped() {
        AppHarness h;
        QVERIFY(open(h));
        h.app().milk()->setQuantityText(0, QString());
        press(h, "milkSave0");
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(delivery(h, "s1")["quantity"], 0);
        QCOMPARE(delivery(h, "s1")["status"], "skipped");
        QCOMPARE(h.text("milkHouses"), QStringLiteral("1"));
    }

    // The field's arrow keys step by a quarter and stop at 0; nothing is saved by them.
    void arrowKeysStepTheQuantityByAQuarter() {
        AppHarness h;
        QVERIFY(open(h));
        auto* field = qobject_cast<QQuickItem*>(h.item("milkQty0"));
        QVERIFY(field);
        field->forceActiveFocus();
        QTest::keyClick(h.quickWindow(), Qt::Key_Up);
        QCOMPARE(h.text("milkQty0"), QStringLiteral("1.25"));
        for (int i = 0; i < 4; ++i) QTest::keyClick(h.quickWindow(), Qt::Key_Down);
        QCOMPARE(h.text("milkQty0"), QStringLiteral("0.25"));
        QTest::keyClick(h.quickWindow(), Qt::Key_Down);
        QTest::keyClick(h.quickWindow(), Qt::Key_Down);
        QCOMPARE(h.text("milkQty0"), QStringLiteral("0"));
        QCOMPARE(deliveries(h), 0);
        QTest::keyClick(h.quickWindow(), Qt::Key_Return);
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(delivery(h, "s1")["status"], "skipped");
    }

    // The route's name is in each row's line only while all routes are listed.
    void theRouteNameShowsWhenAllRoutesAreListed() {
        AppHarness h;
        QVERIFY(open(h));
        QVERIFY(lineOf(h, 0).endsWith(QString::fromUtf8("ماڈل ٹاؤن")));
        h.app().milk()->setRouteFilter(QStringLiteral("r-1"));
        QVERIFY(h.waitFor([&] { return h.app().milk()->rows()->count() == 2; }));
        QVERIFY(
            h.waitFor([&] { return lineOf(h, 0) == QString::fromUtf8("Fresh milk - 1 L · صبح"); }));
    }

    // A row says in words whether what its field holds is saved: nothing while due,
    // "not saved yet" once changed, "saved" only after the save.
    void aRowSaysWhetherItsQuantityIsSaved() {
        AppHarness h;
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        QVERIFY(open(h));
        QVERIFY(!h.shown("milkState0"));
        h.item("milkQty0")->setProperty("text", QString());
        h.typeText("milkQty0", QStringLiteral("2"));
        QVERIFY(h.waitFor([&] { return h.shown("milkState0"); }, 3000));
        QCOMPARE(h.text("milkState0"), QStringLiteral("Not saved yet"));
        QCOMPARE(deliveries(h), 0);
        press(h, "milkSave0");
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QVERIFY(h.waitFor([&] { return h.text("milkState0") == QStringLiteral("Saved"); }, 3000));
        // Typed back to the saved quantity: nothing unsaved any more.
        h.app().milk()->setQuantityText(0, QStringLiteral("3"));
        QVERIFY(h.waitFor([&] { return h.text("milkState0") == QStringLiteral("Not saved yet"); },
                          3000));
        h.app().milk()->setQuantityText(0, QStringLiteral("2.0"));
        QVERIFY(h.waitFor([&] { return h.text("milkState0") == QStringLiteral("Saved"); }, 3000));
    }

    // The previous-day arrow sits at the start side and points to it; the next-day arrow
    // the other way: left and right in English, mirrored in Urdu.
    void dayArrowsPointToTheirSide_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("previousTurn");
        QTest::newRow("urdu") << "ur" << 90;
        QTest::newRow("english") << "en" << -90;
    }
    void dayArrowsPointToTheirSide() {
        QFETCH(QString, language);
        QFETCH(int, previousTurn);
        AppHarness h;
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        QVERIFY(open(h));
        auto* previous = qobject_cast<QQuickItem*>(h.item("milkPrevDay"));
        auto* next = qobject_cast<QQuickItem*>(h.item("milkNextDay"));
        QCOMPARE(previous->property("iconRotation").toInt(), previousTurn);
        QCOMPARE(next->property("iconRotation").toInt(), -previousTurn);
        // The "up" arrow turned by +90 points right: towards the side it sits on.
        h.waitIdle();
        QTest::qWait(50);
        const bool previousOnTheRight =
            previous->mapToScene(QPointF(0, 0)).x() > next->mapToScene(QPointF(0, 0)).x();
        QCOMPARE(previousOnTheRight, previousTurn == 90);
    }

    // From the narrowest window up, the day bar's controls are whole (the shift choice
    // shows its longest entry) and inside the card, and at the end of the page the
    // footnote is above the dock.
    void everyControlFitsAtEveryWidth_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char* language : {"ur", "en"})
            for (int width : {700, 900, 1280})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language).arg(width)))
                    << QString::fromLatin1(language) << width;
    }
    void everyControlFitsAtEveryWidth() {
        QFETCH(QString, language);
        QFETCH(int, width);
        AppHarness h;
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        QVERIFY(open(h));
        h.quickWindow()->resize(width, 700);
        h.waitIdle();
        QTest::qWait(100);
        const auto sceneRect = [&](const char* name) {
            auto* it = qobject_cast<QQuickItem*>(h.item(QString::fromLatin1(name)));
            return it ? it->mapRectToScene(QRectF(0, 0, it->width(), it->height())) : QRectF();
        };
        const QRectF card = sceneRect("MilkPage");
        for (const char* control :
             {"milkPrevDay", "milkDay", "milkNextDay", "milkRoute", "milkShift"}) {
            const QRectF r = sceneRect(control);
            QVERIFY2(card.contains(r), control);
        }
        QObject* shift = h.item("milkShift");
        QVERIFY(shift->property("width").toReal() >= shift->property("naturalWidth").toReal());
        auto* page = qobject_cast<QQuickItem*>(h.item("page"));
        page->setProperty("contentY",
                          std::max(0.0, page->property("contentHeight").toReal() - page->height()));
        QTest::qWait(50);
        if (h.shown("dock")) {
            QVERIFY2(sceneRect("milkFootnote").bottom() <= sceneRect("dock").top(),
                     qPrintable(QStringLiteral("%1 > %2")
                                    .arg(sceneRect("milkFootnote").bottom())
                                    .arg(sceneRect("dock").top())));
        }
    }

    // However narrow the window, the action chips wrap inside their row.
    void actionsStayInsideTheRow_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("Urdu narrow") << "ur" << 300;
        QTest::newRow("English narrow") << "en" << 300;
        QTest::newRow("English wide") << "en" << 1280;
    }
    void actionsStayInsideTheRow() {
        QFETCH(QString, language);
        QFETCH(int, width);
        AppHarness h;
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        QVERIFY(open(h));
        press(h, "milkSave0");  // delivered: all four chips
        QVERIFY(h.waitFor([&] { return h.shown("milkUsual0"); }));
        h.quickWindow()->resize(width, 800);
        h.waitIdle();
        QTest::qWait(50);
        auto* row = qobject_cast<QQuickItem*>(h.item("milkRow0"));
        QVERIFY(row);
        const QRectF inside = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        for (const char* chip : {"milkSave0", "milkNotToday0", "milkUsual0", "milkCall0"}) {
            auto* it = qobject_cast<QQuickItem*>(h.item(QString::fromLatin1(chip)));
            QVERIFY(it && it->isVisible());
            const QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
            QVERIFY2(inside.contains(r), chip);
        }
    }

    // Typed keys the field cannot take as a quantity: marked and kept, Save off, and
    // Enter says why; nothing is stored.
    void aBadQuantityIsMarkedKeptAndNotSaved() {
        AppHarness h;
        QVERIFY(open(h));
        QQuickItem* field = qobject_cast<QQuickItem*>(h.item("milkQty0"));
        QVERIFY(field);
        for (const char* typed : {"-1", "abc", "1,2,3", "1.5,0", "۱٬۵"}) {
            const QString text = QString::fromUtf8(typed);
            h.app().setError(QString());
            field->setProperty("text", QString());
            h.typeText("milkQty0", text);
            QCOMPARE(h.text("milkQty0"), text);
            QVERIFY(row(h, 0)[QStringLiteral("quantityRefused")].toBool());
            QVERIFY(h.shown("milkQtyMark0"));
            QCOMPARE(h.text("milkQtyMark0"), QString::fromUtf8("مقدار درست لکھیں"));
            QVERIFY(!h.item("milkSave0")->property("enabled").toBool());
            h.typeText("milkQty0", QStringLiteral("\n"));
            QCOMPARE(h.app().error(), QString::fromUtf8("مقدار درست لکھیں"));
            QCOMPARE(h.text("milkQty0"), text);
        }
        QCOMPARE(deliveries(h), 0);
        QCOMPARE(static_cast<int>(h.store().count("outbox")), 0);

        // Mended, the mark goes and Save records it.
        field->setProperty("text", QString());
        h.typeText("milkQty0", QString::fromUtf8("۱٫۲۵"));
        QVERIFY(!h.shown("milkQtyMark0"));
        QVERIFY(h.item("milkSave0")->property("enabled").toBool());
        press(h, "milkSave0");
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(delivery(h, "s1")["quantity"], 1.25);
    }

    // The milk field's comma is a decimal point, as the milkman writes it: 1,5 and 1,500
    // are a litre and a half.
    void aCommaInTheQuantityIsADecimalPoint_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("1,5") << QStringLiteral("1,5") << 1.5;
        QTest::newRow("1,500") << QStringLiteral("1,500") << 1.5;
        QTest::newRow("urdu 2,25") << QString::fromUtf8("۲,۲۵") << 2.25;
        QTest::newRow("3.75") << QStringLiteral("3.75") << 3.75;
    }
    void aCommaInTheQuantityIsADecimalPoint() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        AppHarness h;
        QVERIFY(open(h));
        h.item("milkQty0")->setProperty("text", QString());
        h.typeText("milkQty0", typed + QStringLiteral("\n"));
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(delivery(h, "s1")["quantity"].get<double>(), stored);
    }

    void notTodayThenUsual() {
        AppHarness h;
        QVERIFY(open(h));
        press(h, "milkNotToday0");
        QVERIFY(h.waitFor(
            [&] { return row(h, 0)[QStringLiteral("status")] == QStringLiteral("skipped"); }));
        QCOMPARE(lineOf(h, 0), QString::fromUtf8("Fresh milk - 1 L · صبح · ماڈل ٹاؤن · آج نہیں"));
        QVERIFY(!h.shown("milkNotToday0"));
        QVERIFY(h.shown("milkUsual0"));
        QCOMPARE(h.item("milkRow0")->property("opacity").toDouble(), 0.6);

        press(h, "milkUsual0");
        QVERIFY(h.waitFor(
            [&] { return row(h, 0)[QStringLiteral("status")] == QStringLiteral("delivered"); }));
        QCOMPARE(delivery(h, "s1")["quantity"], 1);
        QVERIFY(h.shown("milkNotToday0"));
        QVERIFY(h.shown("milkUsual0"));
        QCOMPARE(deliveries(h), 1);
        QCOMPARE(static_cast<int>(h.store().count("outbox")), 2);
    }

    void dayChipsCrossYearAndLeapDay_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("to");
        QTest::newRow("next after the year's end") << "2024-12-31"
                                                   << "milkNextDay"
                                                   << "2025-01-01";
        QTest::newRow("previous before March in a leap year") << "2024-03-01"
                                                              << "milkPrevDay"
                                                              << "2024-02-29";
        QTest::newRow("previous before March otherwise") << "2023-03-01"
                                                         << "milkPrevDay"
                                                         << "2023-02-28";
    }
    void dayChipsCrossYearAndLeapDay() {
        QFETCH(QString, from);
        QFETCH(QString, chip);
        QFETCH(QString, to);
        AppHarness h;
        QVERIFY(open(h));
        h.app().milk()->setDay(from);
        QCOMPARE(h.text("milkDay"), from);
        press(h, chip.toLatin1().constData());
        QCOMPARE(h.app().milk()->day(), to);
        QCOMPARE(h.text("milkDay"), to);
    }

    void theDayFieldDrivesTheRound() {
        AppHarness h;
        QVERIFY(open(h));
        QQuickItem* field = qobject_cast<QQuickItem*>(h.item("milkDay"));
        QVERIFY(field);
        field->setProperty("text", QString());
        // Half a date is no day: the list is empty and nothing can be recorded for it.
        h.typeText("milkDay", QStringLiteral("2023-1"));
        QCOMPARE(h.app().milk()->day(), QString());
        QCOMPARE(h.text("milkDay"), QStringLiteral("2023-1"));
        QVERIFY(h.shown("milkEmpty"));
        QVERIFY(!h.shown("milkList"));
        h.typeText("milkDay", QStringLiteral("2-31"));
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2023-12-31"));
        QVERIFY2(h.shown("milkEmpty"), "nothing starts before 2024");

        // From an emptied field the chips start at today.
        field->setProperty("text", QString());
        h.app().milk()->setDay(QString());
        press(h, "milkNextDay");
        QVERIFY(!h.app().milk()->day().isEmpty());
    }

    void typedTextIsLostWhenAFilterChanges() {
        AppHarness h;
        QVERIFY(open(h));
        h.app().milk()->setQuantityText(0, QStringLiteral("9"));
        QCOMPARE(h.text("milkQty0"), QStringLiteral("9"));
        h.app().milk()->setShiftFilter(QStringLiteral("morning"));
        QCOMPARE(h.app().milk()->rows()->count(), 2);
        QCOMPARE(h.text("milkQty0"), QStringLiteral("1"));
        QCOMPARE(deliveries(h), 0);
    }

    void filtersPickRowsAndStayWhenLeaving() {
        AppHarness h;
        QVERIFY(open(h));
        auto* milk = h.app().milk();
        milk->setRouteFilter(QStringLiteral("r-2"));
        QCOMPARE(milk->rows()->count(), 1);
        QCOMPARE(row(h, 0)[QStringLiteral("customer")].toString(), QStringLiteral("Dawood"));
        milk->setShiftFilter(QStringLiteral("morning"));
        QCOMPARE(milk->rows()->count(), 0);
        QVERIFY(h.shown("milkEmpty"));
        milk->setRouteFilter(QString());
        milk->setShiftFilter(QStringLiteral("evening"));
        QCOMPARE(milk->rows()->count(), 1);

        h.app().navigate(QStringLiteral("home"));
        h.app().navigate(QStringLiteral("milk"));
        QCOMPARE(milk->day(), QString::fromLatin1(kDay));
        QCOMPARE(milk->shiftFilter(), QStringLiteral("evening"));
        QCOMPARE(milk->rows()->count(), 1);
        QCOMPARE(h.item("milkShift")->property("currentIndex").toInt(), 2);
        QCOMPARE(h.item("milkRoute")->property("currentIndex").toInt(), 0);
        // Routes in their order, names as stored, after "All routes".
        QCOMPARE(h.item("milkRoute")->property("count").toInt(), 3);
        QCOMPARE(milk->routes().at(0).toMap()[QStringLiteral("name")].toString(),
                 QString::fromUtf8("ماڈل ٹاؤن"));
    }

    void englishNamesShiftsButNotRoutes() {
        AppHarness h;
        QVERIFY(open(h));
        h.app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(h.waitFor([&] { return lineOf(h, 0).contains(QStringLiteral("Morning")); }));
        QCOMPARE(lineOf(h, 2), QString::fromUtf8("Fresh milk - 1 L · Evening · گلبرگ"));
        QVERIFY(h.text("milkLine2").startsWith(QChar(0x200E)));
        QCOMPARE(h.item("milkRoute")->property("displayText").toString(),
                 QStringLiteral("All routes"));
        QCOMPARE(h.app().milk()->routes().at(1).toMap()[QStringLiteral("name")].toString(),
                 QString::fromUtf8("گلبرگ"));
        h.app().milk()->setQuantityText(0, QStringLiteral("-2"));
        QVERIFY(h.waitFor(
            [&] { return h.text("milkQtyMark0") == QStringLiteral("Enter a valid quantity"); }));
        h.app().milk()->saveRow(0);  // as Enter in the field
        QCOMPARE(h.app().error(), QStringLiteral("Enter a valid quantity"));
    }

    // A choice made in the selector itself (which replaces its index binding) still shows
    // the filter after the entries are rebuilt by a language change or a reload.
    void aChosenShiftStaysShownWhenTheEntriesChange() {
        AppHarness h;
        QVERIFY(open(h));
        QObject* shift = h.item("milkShift");
        QVERIFY(shift);
        shift->setProperty("currentIndex", 2);
        QVERIFY(QMetaObject::invokeMethod(shift, "activated", Q_ARG(int, 2)));
        QCOMPARE(h.app().milk()->shiftFilter(), QStringLiteral("evening"));
        h.app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(h.waitFor([&] { return lineOf(h, 0).contains(QStringLiteral("Evening")); }));
        h.waitIdle();
        QCOMPARE(shift->property("displayText").toString(), QStringLiteral("Evening"));
        h.app().milk()->setShiftFilter(QStringLiteral("morning"));
        QCOMPARE(shift->property("displayText").toString(), QStringLiteral("Morning"));
        h.app().milk()->setShiftFilter(QString());
        QCOMPARE(shift->property("displayText").toString(), QStringLiteral("Morning and evening"));
    }

    void aStoreFailureKeepsTheRowAsItWas() {
        AppHarness h;
        QVERIFY(open(h));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(h.app().storePath().toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TRIGGER outbox_full BEFORE INSERT ON outbox BEGIN "
                              "SELECT RAISE(ABORT, 'database or disk is full'); END",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        h.app().setNote(QString());
        h.app().milk()->setQuantityText(0, QStringLiteral("3"));
        press(h, "milkSave0");
        QVERIFY(h.app().error().contains(QStringLiteral("full")));
        QCOMPARE(h.app().note(), QString());
        QCOMPARE(deliveries(h), 0);
        QCOMPARE(h.text("milkQty0"), QStringLiteral("3"));
    }

    void aStoreThatCannotBeReadShowsItsMessageWhenTheDayChanges() {
        AppHarness h;
        QVERIFY(open(h));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(h.app().storePath().toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "DROP TABLE other", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        h.app().setError(QString());
        h.app().milk()->shiftDay(1);  // must not throw into Qt
        QVERIFY(!h.app().error().isEmpty());
        QCOMPARE(h.app().milk()->rows()->count(), 3);  // the round shown stays
        // Entering the screen (the dock's navigate from QML) reports it the same way.
        h.app().navigate(QStringLiteral("home"));
        h.app().navigate(QStringLiteral("milk"));
        QCOMPARE(h.app().screen(), QStringLiteral("milk"));
        QVERIFY(h.app().error().contains(QStringLiteral("other")));
    }

    // Against the stand-in website: the demo shop's round arrives by sync, a save is sent
    // by the automatic sync, and the reload after it shows the server's copy.
    void aSaveIsSyncedAndTheRoundReloads() {
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        SiteProcess site;
        QVERIFY(site.start());
        AppHarness h;
        h.config.websiteUrl = site.url();
        QVERIFY(h.linkTo(site));
        h.create();
        QVERIFY(h.start());
        QVERIFY(h.waitIdle(30000));
        h.app().navigate(QStringLiteral("milk"));
        QVERIFY(h.waitFor([&] { return h.app().milk()->rows()->count() > 0; }));
        QCOMPARE(h.app().milk()->routes().size(), 2);

        const QString id = row(h, 0)[QStringLiteral("rowId")].toString();
        int syncs = 0;
        connect(&h.app(), &AppController::syncFinished, &h.app(), [&](bool ok) { syncs += ok; });
        h.app().milk()->setQuantityText(0, QStringLiteral("4"));
        press(h, "milkSave0");
        QVERIFY(h.waitFor([&] { return syncs == 1 && !h.app().syncing(); }, 30000));
        QCOMPARE(h.app().pendingCount(), 0);
        auto stored = h.store().get("other", Json::array({"milk_delivery", id.toStdString()}));
        QVERIFY(stored);
        QVERIFY((*stored)["version"].get<int>() > 0);  // the server's copy came back
        QCOMPARE(row(h, 0)[QStringLiteral("status")].toString(), QStringLiteral("delivered"));
        QCOMPARE(h.text("milkQty0"), QStringLiteral("4"));

        // The next save builds on the server's version and is accepted too.
        press(h, "milkNotToday0");
        QVERIFY(h.waitFor([&] { return syncs == 2 && !h.app().syncing(); }, 30000));
        QCOMPARE(h.app().pendingCount(), 0);
        QCOMPARE(static_cast<int>(h.store().countByIndex("outbox", "status", "rejected")), 0);
        QCOMPARE(row(h, 0)[QStringLiteral("status")].toString(), QStringLiteral("skipped"));

        // Another device records the second row; the next sync brings it into the round.
        QTemporaryDir otherDir;
        auto other =
            openLocalStore((otherDir.path() + QStringLiteral("/business-pos.db")).toStdString());
        const RoundRow second = h.app().milk()->state().rows().at(1);
        recordDelivery(*other, second.sub, h.app().milk()->state().day(), 0);
        auto client = makeLinkedClientAt(site.url().toStdString(), h.store());
        QCOMPARE(pushOutbox(*other, *client).sent, 1);
        QCOMPARE(row(h, 1)[QStringLiteral("status")].toString(), QStringLiteral("due"));
        h.app().runSync(false);
        QVERIFY(h.waitFor([&] { return syncs == 3 && !h.app().syncing(); }, 30000));
        QCOMPARE(row(h, 1)[QStringLiteral("rowId")].toString(), QString::fromStdString(second.id));
        QCOMPARE(row(h, 1)[QStringLiteral("status")].toString(), QStringLiteral("skipped"));
        QCOMPARE(h.text("milkQty1"), QStringLiteral("0"));
    }
};

QTEST_MAIN(MilkTest)
#include "milk_test.moc"
