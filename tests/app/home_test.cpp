// The home screen: figures from the store, week bars, modules with the milk flag, recent
// bills, and opening panel pages (offline, one at a time, 401, no connection, fallback,
// the web view and the way back).
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/screens/home/home_model.h"
#include "app/screens/home/panel_model.h"
#include "app/models/receipt_printer.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"
#include "support/app_harness.h"
#include "support/fake_site.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// Compared whole with app().error(), so a change to the wording in the app has to be made here
// too. The tests that use these texts set no language, and the till then speaks Urdu.
const char* const kOffline =
    "یہ حصہ کھولنے کے لیے انٹرنیٹ چاہیے۔ بل، اشیاء اور گاہک بغیر انٹرنیٹ بھی چلتے ہیں۔";
const char* const kRevoked = "یہ آلہ بند کر دیا گیا ہے یا لاگ اِن ختم ہو گیا۔ دوبارہ سیٹ اپ کریں۔";
const char* const kNoConnection = "ویب سائٹ سے رابطہ نہیں ہو سکا۔ انٹرنیٹ دیکھیں۔";

// The tests' "now": 2 May 2024, 15:00 in Karachi.
std::int64_t testNow() { return fromLocal(2024, 5, 2, 15, 0, 0); }

// The clock override is shared by the whole process, so the destructor clears it for the next
// test. Each test declares this before its AppHarness: locals are destroyed in reverse order, so
// the till is gone before the override is lifted.
class FixedClock {
  public:
    FixedClock() { setClockForTesting(testNow); }
    ~FixedClock() { setClockForTesting({}); }
};

// A sale recorded on this device at a local time (it waits in the outbox).
Json recordAt(LocalStore& store, std::int64_t when, double total, double paid, const char* kind,
              std::optional<std::string> customer = std::nullopt) {
    // The call to recordSale below is given no time, so the clock itself is moved to the wanted
    // moment for the length of the call. The lambda holds its own copy of the time.
    setClockForTesting([when] { return when; });
    // A paid amount of zero gives an empty payment list rather than a cash payment of 0. Whatever
    // is left between total and paid is owed by the customer, as with 250.5 sold and 100 paid.
    Json sale =
        recordSale(store, {{"v1", "Sugar – 1 kg", 1, total, 0, 0}},
                   paid > 0 ? std::vector<SalePayment>{{"cash", paid}} : std::vector<SalePayment>{},
                   customer, 0, std::nullopt, kind);
    // Goes back to testNow, not to whatever clock was set before, so a caller needs a FixedClock
    // in scope to clear the override in the end.
    setClockForTesting(testNow);
    return sale;
}

QString qs(const char* text) { return QString::fromUtf8(text); }

// The objectName of the module button for a page key.
QString moduleButton(AppHarness& h, const QString& key) {
    // The number in a button's name is its place in modules(), and that place shifts when the milk
    // modules are present. Looking the key up keeps a test independent of the order. An unknown
    // key gives an empty name.
    const QVariantList modules = h.app().home()->modules();
    for (int i = 0; i < modules.size(); ++i) {
        if (modules.at(i).toMap()[QStringLiteral("key")].toString() == key) {
            return QStringLiteral("module") + QString::number(i);
        }
    }
    return QString();
}

// Day 6 is today and day 0 the oldest. With the clock at 2 May, day 3 is 29 April and day 0 is 26
// April.
QVariantMap weekDay(AppHarness& h, int i) { return h.app().home()->week().at(i).toMap(); }

}  // namespace

// Each test builds its own till, in a fixed order: preferences, configuration, link and stored
// records first, then create(), then start(), then a wait for the background work before the
// screen is read. A test named with _data supplies the rows for the test of the same name, which
// runs once for each row.
class HomeTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void figuresComeFromTheStore() {
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        LocalStore& s = h.store();
        recordAt(s, fromLocal(2024, 5, 2, 9, 0, 0), 500, 500, "pos");
        recordAt(s, fromLocal(2024, 5, 2, 10, 0, 0), 250.5, 100, "pos", "customer-1");
        recordAt(s, fromLocal(2024, 5, 2, 11, 0, 0), 100, 100, "return");
        // 1301 is exactly twice today's 650.5, so this day becomes the full bar and today's bar
        // comes to half of it.
        recordAt(s, fromLocal(2024, 4, 29, 12, 0, 0), 1301, 1301, "pos");
        // A voided bill that came in by sync counts nowhere, and is still listed.
        s.put("sale", Json{{"id", "void-1"},
                           {"number", "V-1"},
                           {"kind", "pos"},
                           {"grand_total", 9999},
                           {"due_total", 0},
                           {"status", "void"},
                           {"sold_at", "2024-05-02T05:30:00.000Z"}});
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        // The figures are not promised to be there when start() returns, so the test waits for the
        // first completed refresh before it reads any of them.
        QVERIFY(h.waitFor([&] { return h.app().home()->refreshCount() > 0; }));
        QVERIFY(h.waitIdle());

        HomeModel* home = h.app().home();
        // 500 + 250.5 from the two sales, less the return of 100, is 650.5. The voided 9999 would
        // stand out at once if it were counted.
        QCOMPARE(home->todayTotal(), QStringLiteral("Rs 650.5"));
        // Only the two sales count as bills of the day. The return lowers the total but not this
        // number.
        QCOMPARE(home->todayCount(), 2);
        // Of the 250.5 sold to customer-1, 100 was paid, which leaves 150.5 due.
        QCOMPARE(home->todayDue(), QStringLiteral("Rs 150.5"));
        QCOMPARE(h.text("tileTodayTotalValue"), QStringLiteral("Rs 650.5"));
        QCOMPARE(h.text("tileTodayCountValue"), QStringLiteral("2"));
        QCOMPARE(h.text("tileTodayDueValue"), QStringLiteral("Rs 150.5"));
        // The four bills made through recordAt wait to be sent, the one from April included. The
        // voided bill was put straight into the store, so it adds nothing here.
        QCOMPARE(h.text("tilePendingValue"), QStringLiteral("4"));

        // Bars: the best day 100 %, an empty day 4 % with no value, today in proportion.
        QCOMPARE(weekDay(h, 3)[QStringLiteral("key")].toString(), QStringLiteral("2024-04-29"));
        QCOMPARE(weekDay(h, 3)[QStringLiteral("percent")].toDouble(), 100.0);
        // An empty day keeps a 4 % stub so that its bar can still be seen. Its amount is an empty
        // string, which is what hides the label checked further down.
        QCOMPARE(weekDay(h, 0)[QStringLiteral("percent")].toDouble(), 4.0);
        QCOMPARE(weekDay(h, 0)[QStringLiteral("amount")].toString(), QString());
        // 650.5 / 1301 * 100 is 50: a bar is measured against the best day of the week, not
        // against the week's sum.
        QCOMPARE(weekDay(h, 6)[QStringLiteral("percent")].toDouble(), 650.5 / 1301 * 100);
        QCOMPARE(weekDay(h, 6)[QStringLiteral("amount")].toString(), QStringLiteral("650.5"));
        auto* best = qobject_cast<QQuickItem*>(h.item(QStringLiteral("weekBar3")));
        auto* empty = qobject_cast<QQuickItem*>(h.item(QStringLiteral("weekBar0")));
        QVERIFY(best && empty);
        // A full bar is 160 high. The height is polled because the item may reach it some time
        // after the model has its figures. The 4 % stub is then 6.4 high.
        QVERIFY(h.waitFor([&] { return qFuzzyCompare(best->height(), 160.0); }, 3000));
        QCOMPARE(empty->height(), 160.0 * 0.04);
        QVERIFY(!h.shown(QStringLiteral("weekAmount0")));
        QCOMPARE(h.text(QStringLiteral("weekAmount6")), QStringLiteral("650.5"));

        // Recent bills: the five latest by time, the voided bill and the return included.
        const QVariantList bills = home->recentBills();
        // Latest first: the return at 11:00, the voided bill at 05:30 UTC, which is 10:30 in
        // Karachi, the credit sale at 10:00, the sale at 9:00, and the one from 29 April. The
        // indexes below rest on this order.
        QCOMPARE(bills.size(), 5);
        // A return is marked and its amount counts against the day.
        QCOMPARE(bills.at(0).toMap()[QStringLiteral("amount")].toString(),
                 QStringLiteral("-Rs 100"));
        QVERIFY(bills.at(0).toMap()[QStringLiteral("isReturn")].toBool());
        QVERIFY(!bills.at(1).toMap()[QStringLiteral("isReturn")].toBool());
        QVERIFY(h.shown(QStringLiteral("recentBillReturnMark0")));
        QCOMPARE(h.text(QStringLiteral("recentBillReturnMark0")), qs("واپسی"));
        QVERIFY(!h.shown(QStringLiteral("recentBillReturnMark1")));
        QCOMPARE(bills.at(1).toMap()[QStringLiteral("id")].toString(), QStringLiteral("void-1"));
        // The 10:00 bill still has 150.5 due, so it is marked as credit and carries the user icon.
        // The fully paid 9:00 bill after it gets the ok icon.
        QCOMPARE(bills.at(2).toMap()[QStringLiteral("credit")].toBool(), true);
        QCOMPARE(bills.at(3).toMap()[QStringLiteral("credit")].toBool(), false);
        QVERIFY(h.shown(QStringLiteral("recentBill4")));
        QVERIFY(!h.shown(QStringLiteral("recentEmpty")));
        QCOMPARE(h.item(QStringLiteral("recentBillIcon2"))->property("name").toString(),
                 QStringLiteral("user"));
        QCOMPARE(h.item(QStringLiteral("recentBillIcon3"))->property("name").toString(),
                 QStringLiteral("ok"));
        QCOMPARE(h.text(QStringLiteral("recentBillNumber1")), QStringLiteral("V-1"));

        // Print hands the listed record to the receipt (the dialog is cancelled here).
        int dialogs = 0;
        // The replacement counts its calls and returns false, which stands for a cancelled dialog,
        // so the test needs neither a printer nor a person.
        h.app().receipt()->setDialogForTesting([&](QPrinter&) {
            ++dialogs;
            return false;
        });
        h.click(QStringLiteral("recentBillPrint1"));
        QVERIFY(h.waitFor([&] { return dialogs == 1; }, 3000));
        // The receipt still holds the bill after the cancel, which lets the test see that the
        // button of row 1 passed on the record of row 1.
        QCOMPARE(QString::fromStdString(h.app().receipt()->lastBill()->value("id", "")),
                 QStringLiteral("void-1"));
    }

    // Two refreshes overlap with a sale recorded between them. If the result of the earlier one
    // could land last, the count would be one bill short. Five rounds give the wrong order several
    // chances to show.
    void laterRefreshWins() {
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        h.create();
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        for (int round = 1; round <= 5; ++round) {
            h.app().home()->refreshHome();
            // One minute before 15:00, so the bill belongs to today. Each round adds one, and the
            // expected count is therefore the number of the round.
            recordAt(h.store(), testNow() - 60'000, 10, 10, "pos");
            h.app().home()->refreshHome();
            QVERIFY(h.waitIdle());
            // No wait stands between the two refreshHome() calls, so this holds only if the second
            // one's reading is what remains once the till is idle.
            QCOMPARE(h.app().home()->todayCount(), round);
        }
    }

    void emptyStoreShowsTheEmptyState() {
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QCOMPARE(h.text(QStringLiteral("tileTodayTotalValue")), QStringLiteral("Rs 0"));
        QVERIFY(h.shown(QStringLiteral("recentEmpty")));
        // The week has seven entries even with no sales at all. The best day is then 0, and each
        // bar must still come out at the 4 % stub rather than at the result of a division by zero.
        QCOMPARE(h.app().home()->week().size(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(weekDay(h, i)[QStringLiteral("percent")].toDouble(), 4.0);
        // The linked website is a closed port, so the first sync at start-up cannot succeed, and
        // the pill says that no sync has happened yet.
        QCOMPARE(h.text(QStringLiteral("homeSyncPill")), qs("ابھی سنک نہیں ہوا"));
    }

    // The expected texts follow from the fixed clock: 15:00 calls for the afternoon greeting, and
    // 2 May 2024 was a Thursday.
    void heroShowsGreetingNamesAndSyncState_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("longDate");
        QTest::newRow("urdu") << "ur" << qs("دوپہر بخیر") << qs("3 بھیجنا باقی")
                              << qs("جمعرات، 2 مئی");
        QTest::newRow("english") << "en"
                                 << "Good afternoon"
                                 << "3 waiting to send"
                                 << "Thursday, 2 May";
    }

    void heroShowsGreetingNamesAndSyncState() {
        QFETCH(QString, language);
        QFETCH(QString, greeting);
        QFETCH(QString, pending);
        QFETCH(QString, longDate);
        FixedClock clock;
        AppHarness h;
        // Written before create(), so the till comes up in this language and no later switch is
        // part of the test.
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.seedLinked();
        // Three bills at 14:00, none of them sent, give the 3 in both the pill's text and the
        // pending tile.
        for (int i = 0; i < 3; ++i) recordAt(h.store(), testNow() - 3'600'000, 10, 10, "pos");
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QCOMPARE(h.text(QStringLiteral("homeGreeting")), greeting);
        QCOMPARE(h.text(QStringLiteral("homeLongDate")), longDate);
        QCOMPARE(h.text(QStringLiteral("homeHeadline")), QStringLiteral("Demo Kiryana · Counter"));
        QCOMPARE(h.app().home()->syncText(), pending);
        QCOMPARE(h.app().home()->syncIcon(), QStringLiteral("up"));
        QCOMPARE(h.text(QStringLiteral("tilePendingValue")), QStringLiteral("3"));
    }

    // The banner's lines are white at their alpha over the gradient: the brightest pixel of
    // each line is white blended with the gradient (least channel near alpha * 255 plus the
    // rest of the gradient's green), never dark.
    void bannerTextIsWhiteAtItsAlpha_data() {
        // Each lower limit sits just under alpha * 255: 0.85 gives 216.75 and 0.92 gives 234.6.
        // The gradient adds its share on top, 0.15 or 0.08 of its own channel, and the upper limit
        // leaves room for that while still telling the line from pure white.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("date at 0.85") << "homeLongDate" << 215 << 236;
        QTest::newRow("greeting white") << "homeGreeting" << 250 << 255;
        QTest::newRow("business and device at 0.92") << "homeHeadline" << 231 << 247;
    }
    void bannerTextIsWhiteAtItsAlpha() {
        QFETCH(QString, line);
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        h.create();
        h.quickWindow()->resize(1280, 1000);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QTest::qWait(400);  // the screen's rise-in
        auto* text = qobject_cast<QQuickItem*>(h.item(line));
        QVERIFY(text);
        const QImage shot = h.grab();
        // Scene coordinates are used directly as pixel positions in the grabbed image, which holds
        // when one scene unit is one pixel.
        const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        // Black is the starting point, so a line that drew nothing light, or whose box is empty,
        // fails the lower limit below.
        QColor brightest(Qt::black);
        // The edges of letters are blended with the background and come out darker. The brightest
        // pixel lies inside a stroke, where the text's own alpha is what is seen.
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() >
                    brightest.red() + brightest.green() + brightest.blue())
                    brightest = c;
            }
        }
        QFETCH(int, least);
        QFETCH(int, most);
        // The least channel is the one measured because a tinted pixel can have one channel near
        // 255 and still not be white.
        const int lightest = std::min({brightest.red(), brightest.green(), brightest.blue()});
        QVERIFY2(lightest >= least && lightest <= most,
                 qPrintable(brightest.name() + QStringLiteral(" in ") + line));
    }

    void syncAgeShowsWithNothingPending() {
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        // Five minutes before the fixed now. The linked website is a closed port, so the start-up
        // sync does not replace this time.
        putSetting(h.store(), "last_sync_at", isoUtc(testNow() - 5 * 60'000));
        // A device without a name shows the business alone.
        putSetting(h.store(), "device", Json{{"id", 1}});
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QCOMPARE(h.app().home()->syncIcon(), QStringLiteral("ok"));
        QCOMPARE(h.app().home()->syncText(), qs("5 منٹ پہلے سنک ہوا"));
        QCOMPARE(h.text(QStringLiteral("homeHeadline")), QStringLiteral("Demo Kiryana"));
        // The model's text changes with the language at once, without a refresh, so it is compared
        // directly. The pill on the screen is given time to follow.
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(h.app().home()->syncText(), QStringLiteral("5 minutes since sync"));
        QVERIFY(h.waitFor(
            [&] {
                return h.text(QStringLiteral("homeSyncPill")) ==
                       QStringLiteral("5 minutes since sync");
            },
            3000));
    }

    // A dairy has four modules more than a shop, 22 against 18.
    void modulesFollowTheMilkFlag_data() {
        QTest::addColumn<bool>("milk");
        QTest::addColumn<int>("count");
        QTest::newRow("shop") << false << 18;
        QTest::newRow("dairy") << true << 22;
    }

    void modulesFollowTheMilkFlag() {
        QFETCH(bool, milk);
        QFETCH(int, count);
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        // A route is stored in both rows, so the shop row also proves that a route alone does not
        // turn the milk modules on. It takes a subscription.
        h.store().put("other", Json{{"entity", "milk_route"}, {"id", "r1"}, {"version", 1}});
        if (milk) {
            h.store().put("other",
                          Json{{"entity", "milk_subscription"}, {"id", "7"}, {"version", 2}});
        }
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QCOMPARE(h.app().home()->milk(), milk);
        QCOMPARE(h.app().home()->modules().size(), count);
        // The buttons are numbered from 0, so with 18 modules the last is module17 and module18
        // must not exist. This checks the screen itself, not just the length of the model's list.
        QVERIFY(h.item(QStringLiteral("module") + QString::number(count - 1)));
        QVERIFY(!h.item(QStringLiteral("module") + QString::number(count)));
        // The milk modules come first in the list and push the others along. In a shop the first
        // button has an empty page key.
        QCOMPARE(h.item(QStringLiteral("module0"))->property("pageKey").toString(),
                 milk ? QStringLiteral("milk-subscriptions") : QString());
        QCOMPARE(h.shown(QStringLiteral("quickMilk")), milk);
        QVERIFY(h.shown(QStringLiteral("quickPanel")));
    }

    void panelWhileOfflineAsksNothing() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        h.app().handleOffline();
        QVERIFY(h.waitIdle());
        // An earlier message is put in place so that the check below proves it was replaced, not
        // merely that some message is there.
        h.app().setError(QStringLiteral("old"));
        h.click(QStringLiteral("module3"));
        // Read straight after the click with no wait between: being offline is decided before any
        // job is started, so there is no request to wait for.
        QCOMPARE(h.app().jobs()->running(), 0);
        QVERIFY(!h.app().home()->opening());
        QCOMPARE(h.app().error(), qs(kOffline));
        QVERIFY(!h.app().panel()->active());
    }

    void panelWithoutConnectionSaysSo() {
        AppHarness h;
        h.seedLinked();  // the stored website is a closed port
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        h.app().home()->openPanelPage(QStringLiteral("stock"));
        // The opening state is set within the call itself, before any answer. Without that, the
        // wait below could pass before the attempt had begun.
        QVERIFY(h.app().home()->opening());
        QVERIFY(h.waitFor([&] { return !h.app().home()->opening(); }));
        QCOMPARE(h.app().error(), qs(kNoConnection));
        QVERIFY(!h.app().panel()->active());
    }

    void panelOpensAndLeadsBackIntoTheApp() {
        SiteProcess site;
        // Needs the real test website as a separate process. Where that has not been built the
        // test is skipped, not failed.
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        QVERIFY(site.start());
        AppHarness h;
        h.config.websiteUrl = site.url();
        QVERIFY(h.linkTo(site));
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());

        h.click(moduleButton(h, QStringLiteral("stock")));
        QCOMPARE(h.app().home()->openingKey(), QStringLiteral("stock"));
        QVERIFY(h.waitFor([&] { return h.app().panel()->active(); }));
        QVERIFY(h.app().panel()->url().toString().startsWith(site.url() + "/panel/open/"));
        // The opening state lasts for as long as the panel is shown, not just until the page
        // address arrives. It ends when the panel is left, which is what enables the module
        // buttons again.
        QVERIFY(h.app().home()->opening());
        QObject* web = h.item(QStringLiteral("panelWeb"));
        QVERIFY(web);
        // Both conditions are needed before the script runs: it looks up an element of the page by
        // its id, and that element exists only once the page has loaded.
        QVERIFY(h.waitFor(
            [&] {
                return web->property("loadProgress").toInt() == 100 &&
                       !web->property("loading").toBool();
            },
            20000));
        // Typing (a barcode scanner, say) goes to the page, not to the screens underneath.
        QVERIFY(h.waitFor([&] { return web->property("activeFocus").toBool(); }, 3000));
        // The page's own link to the app's origin brings the till back.
        QVERIFY(QMetaObject::invokeMethod(
            web, "runJavaScript",
            Q_ARG(QString, QStringLiteral("document.getElementById('back').click()"))));
        // The link points at the app's own origin, so the panel closes instead of loading it.
        QVERIFY(h.waitFor([&] { return !h.app().panel()->active(); }, 10000));
        QVERIFY(!h.app().home()->opening());
        QVERIFY(h.item(moduleButton(h, QStringLiteral("stock")))->property("enabled").toBool());

        // Our back control does the same.
        h.app().openPanel();
        QVERIFY(h.waitFor([&] { return h.app().panel()->active(); }));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("panelBack")); }, 5000));
        h.click(QStringLiteral("panelBack"));
        QVERIFY(h.waitFor([&] { return !h.app().panel()->active(); }, 5000));
        QVERIFY(!h.app().home()->opening());
    }

    void secondPressWhileOpeningIsIgnored() {
        SiteProcess site;
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        // The fault delays only the panel-link request, by 1.5 seconds. Linking and start-up run
        // at normal speed, and the opening state lasts long enough for a second press.
        QVERIFY(site.start({"--fault", "slow", "--fault-delay-ms", "1500", "--fault-path",
                            "/api/v1/app/panel-link"}));
        AppHarness h;
        QVERIFY(h.linkTo(site));
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        h.app().home()->openPanelPage(QStringLiteral("reports"));
        QVERIFY(h.waitFor(
            [&] { return !h.item(QStringLiteral("module5"))->property("enabled").toBool(); },
            3000));
        // Called on the model directly, because the buttons are disabled by now and a click would
        // not reach it. The model has to refuse the second request by itself.
        h.app().home()->openPanelPage(QStringLiteral("stock"));
        QCOMPARE(h.app().home()->openingKey(), QStringLiteral("reports"));
        // One running job means that the second call started nothing. The first one then carries
        // on and opens its page.
        QCOMPARE(h.app().jobs()->running(), 1);
        QVERIFY(h.waitFor([&] { return h.app().panel()->active(); }, 10000));
        QVERIFY(h.app().panel()->url().toString().contains("/panel/open/"));
    }

    void refusedDeviceReenablesTheModules() {
        SiteProcess site;
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        // A 401 means the website no longer accepts this device. It ends with a message and no
        // page, unlike the other error statuses, which lead to the fallback address.
        QVERIFY(site.start({"--fault", "status", "--fault-status", "401", "--fault-path",
                            "/api/v1/app/panel-link"}));
        AppHarness h;
        QVERIFY(h.linkTo(site));
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        const QString sales = moduleButton(h, QStringLiteral("sales"));
        h.click(sales);
        QVERIFY(h.waitFor([&] { return !h.app().home()->opening(); }));
        QCOMPARE(h.app().error(), qs(kRevoked));
        QVERIFY(!h.app().panel()->active());
        // The model is already done at this point. The buttons take their enabled state from it
        // and may follow a moment later, so this is polled.
        QVERIFY(h.waitFor(
            [&] { return h.item(QStringLiteral("module1"))->property("enabled").toBool(); }, 3000));
    }

    void otherFailuresGoToTheFallbackAddress() {
        SiteProcess site;
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        // A 500 says nothing about the device's link, so the till still tries to show the website,
        // by an address it can build without the answer.
        QVERIFY(site.start({"--fault", "status", "--fault-status", "500", "--fault-path",
                            "/api/v1/app/panel-link"}));
        AppHarness h;
        QVERIFY(h.linkTo(site));
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        h.app().home()->openPanelPage(QStringLiteral("reports"));
        QVERIFY(h.waitFor([&] { return h.app().panel()->active(); }));
        QCOMPARE(h.app().panel()->url().toString(QUrl::FullyEncoded),
                 site.url() + "/app?inapp=quendrix%3A%2F%2Flocalhost");
        QCOMPARE(h.app().error(), QString());
        QVERIFY(!h.app().home()->opening());
    }

    void panelGoesOnlyToTheWebsite_data() {
        // The till given the stand-in website http://127.0.0.1:8080 and linked to
        // https://shop.test:8443; the service's website is the build's https://velmora.pk.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("development");  // may load in a development build
        QTest::addColumn<bool>("release");      // may load in a release build
        QTest::addColumn<bool>("leadsBack");
        QTest::newRow("service") << "https://velmora.pk/panel/open/ab" << true << true << false;
        // 443 is the default port of https, so writing it out changes nothing. Capitals in the
        // scheme and host make no difference either, while another scheme or port makes it a
        // different site.
        QTest::newRow("service, port written")
            << "https://velmora.pk:443/app" << true << true << false;
        QTest::newRow("service, capitals") << "HTTPS://VELMORA.PK/app" << true << true << false;
        QTest::newRow("service over http") << "http://velmora.pk/app" << false << false << false;
        QTest::newRow("service, other port")
            << "https://velmora.pk:8443/app" << false << false << false;
        // The host has to match as a whole. This one only begins with the service's name and the
        // next only ends with it, so comparing the start or the end of the text would let one of
        // them through.
        QTest::newRow("a look-alike host")
            << "https://velmora.pk.evil.test/app" << false << false << false;
        QTest::newRow("a subdomain") << "https://pay.velmora.pk/" << false << false << false;
        QTest::newRow("another site") << "https://evil.test/?velmora.pk" << false << false << false;
        // What stands before the @ is a user name, so the host here is evil.test.
        QTest::newRow("another site, user part")
            << "https://velmora.pk@evil.test/" << false << false << false;
        QTest::newRow("stand-in") << "http://127.0.0.1:8080/app" << true << false << false;
        QTest::newRow("stand-in, other port")
            << "http://127.0.0.1:8081/app" << false << false << false;
        QTest::newRow("stand-in over https")
            << "https://127.0.0.1:8080/app" << false << false << false;
        QTest::newRow("linked server") << "https://shop.test:8443/panel" << true << false << false;
        QTest::newRow("linked server over http")
            << "http://shop.test:8443/panel" << false << false << false;
        // An address that leads back is never loaded in the panel: it closes the panel instead.
        // Host and port must match here too, as the rows after it show.
        QTest::newRow("back") << "quendrix://localhost/" << false << false << true;
        QTest::newRow("back-upper") << "QUENDRIX://LOCALHOST" << false << false << true;
        QTest::newRow("other-host") << "quendrix://elsewhere/" << false << false << false;
        QTest::newRow("other-port") << "quendrix://localhost:81/" << false << false << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << false << false;
        QTest::newRow("script") << "javascript:alert(1)" << false << false << false;
        QTest::newRow("data") << "data:text/html,hi" << false << false << false;
        QTest::newRow("blank") << "about:blank" << false << false << false;
    }

    void panelGoesOnlyToTheWebsite() {
        QFETCH(QString, url);
        QFETCH(bool, development);
        QFETCH(bool, release);
        QFETCH(bool, leadsBack);
        // Each address is tried in both kinds of build, with a new till each time, because the
        // configuration is filled in before create() and no panel may be left open from the round
        // before.
        for (const bool developmentBuild : {true, false}) {
            AppHarness h;
            h.config.websiteUrl = QStringLiteral("http://127.0.0.1:8080");
            h.config.developmentBuild = developmentBuild;
            h.seedLinked(QStringLiteral("https://shop.test:8443"));
            h.create();
            h.app().reloadLink();  // what start-up reads, without its first sync
            PanelModel& panel = *h.app().panel();
            const bool allowed = developmentBuild ? development : release;
            QCOMPARE(panel.mayLoad(QUrl(url)), allowed);
            // Needs no panel object: what leads back to the till is the same in both builds.
            QCOMPARE(PanelModel::leadsBack(QUrl(url)), leadsBack);
            // A page the panel may not load is never shown, whoever hands it over.
            QCOMPARE(panel.showPage(QUrl(url)), allowed);
            QCOMPARE(panel.active(), allowed);
        }
    }

    void aPanelLinkOffTheWebsiteGoesToTheFallbackInstead() {
        FakeSite site;
        AppHarness h;
        h.seedLinked(site.url());
        h.create();
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());  // the first sync found no scripted answer
        // Scripted only after the till is idle. Given earlier, the answer would be used up by the
        // first sync and not by the request for the panel link.
        site.reply({200, Json{{"url", "https://evil.test/phish"}}, false});
        h.app().home()->openPanelPage(QStringLiteral("stock"));
        // Waits for either outcome. The opening state stays on while a page is shown, so waiting
        // for it to end would never finish when the fallback opens, and waiting for the panel
        // alone would hide a plain failure until the time limit.
        QVERIFY(h.waitFor([&] { return !h.app().home()->opening() || h.app().panel()->active(); }));
        QVERIFY(h.app().panel()->active());
        QCOMPARE(h.app().panel()->url().toString(QUrl::FullyEncoded),
                 site.url() + "/app?inapp=quendrix%3A%2F%2Flocalhost");
    }

    void narrowWindowsUseFewerColumns() {
        FixedClock clock;
        AppHarness h;
        h.seedLinked();
        h.create();
        h.quickWindow()->resize(1280, 2200);
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QCOMPARE(h.item(QStringLiteral("homeTiles"))->property("columns").toInt(), 4);
        h.quickWindow()->resize(700, 800);
        QVERIFY(h.waitFor(
            [&] { return h.item(QStringLiteral("homeTiles"))->property("columns").toInt() == 2; },
            3000));
        // Read without a wait of its own, since the tiles have already taken on the narrow layout
        // of the same resize.
        QCOMPARE(h.item(QStringLiteral("moduleGrid"))->property("columns").toInt(), 3);
    }
};

QTEST_MAIN(HomeTest)
#include "home_test.moc"
