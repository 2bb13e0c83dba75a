// The day follows the clock on the offscreen platform, with the clock injected: at local
// midnight a milk screen on "today" moves to the new today and the home figures and
// greeting are those of the new day; a day chosen by hand stays; a machine that slept
// through midnight finds the new day at the next clock tick.
#include <QtTest>
#include <atomic>

#include "app/controller/app_controller.h"
#include "app/screens/home/home_model.h"
#include "app/screens/milk/milk_model.h"
#include "app/screens/milk/milk_rows.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/sales/record_sale.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

std::atomic<std::int64_t> g_now{0};

// The clock every part of the till reads, set by the test (Karachi time, as ctest sets TZ).
class InjectedClock {
  public:
    explicit InjectedClock(std::int64_t start) {
        g_now = start;
        setClockForTesting([] { return g_now.load(); });
    }
    ~InjectedClock() { setClockForTesting({}); }
    void set(std::int64_t now) { g_now = now; }
};

// A linked till whose store holds a bill of 500 sold on 2 May at 22:00 and one milk
// customer whose deliveries begin on 3 May.
void seed(AppHarness& h, InjectedClock& clock, std::int64_t now) {
    h.seedLinked();
    LocalStore& s = h.store();
    clock.set(fromLocal(2024, 5, 2, 22, 0, 0));
    recordSale(s, {{"v1", "Sugar – 1 kg", 1, 500, 0, 0}}, {{"cash", 500}}, std::nullopt, 0,
               std::nullopt, "pos");
    clock.set(now);
    s.put("product", {{"id", "p1"}, {"name", "Fresh milk"}, {"version", 1}});
    s.put("product_variant", {{"id", "v1"}, {"product_id", "p1"}, {"name", "1 L"}, {"version", 1}});
    s.put("customer", {{"id", "c1"}, {"name", "Asad"}, {"version", 1}});
    s.put("other", {{"entity", "milk_subscription"},
                    {"id", "s1"},
                    {"version", 1},
                    {"customer_id", "c1"},
                    {"variant_id", "v1"},
                    {"route_id", "r-1"},
                    {"route_order", 1},
                    {"shift", "morning"},
                    {"quantity", 2},
                    {"rate", 220},
                    {"starts_on", "2024-05-03"}});
}

}  // namespace

class DayChangeTest : public QObject {
    Q_OBJECT

    static bool homeRefreshedAfter(AppHarness& h, int count) {
        return h.waitFor([&] { return h.app().home()->refreshCount() > count; });
    }

    // A till started (offline) at `now` on the clock, with the home figures read.
    static std::unique_ptr<AppHarness> startAt(InjectedClock& clock, std::int64_t now) {
        auto h = std::make_unique<AppHarness>();
        seed(*h, clock, now);
        h->create();
        h->app().handleOffline();
        if (!h->start() || !homeRefreshedAfter(*h, 0)) return nullptr;
        return h;
    }

  private Q_SLOTS:
    void atMidnightTodayMovesOnForMilkAndHome() {
        const std::int64_t lateEvening = fromLocal(2024, 5, 2, 23, 59, 59, 600);
        InjectedClock clock(lateEvening);
        auto till = startAt(clock, lateEvening);
        QVERIFY(till);
        AppHarness& h = *till;
        QCOMPARE(h.app().home()->todayTotal(), QStringLiteral("Rs 500"));
        QCOMPARE(h.app().home()->todayCount(), 1);
        QCOMPARE(h.text(QStringLiteral("homeGreeting")), QStringLiteral("شام بخیر"));
        h.app().navigate(QStringLiteral("milk"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("MilkPage")); }));
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2024-05-02"));
        QCOMPARE(h.app().milk()->rows()->count(), 0);
        const int refreshes = h.app().home()->refreshCount();

        // Midnight passes; the watch's timer was armed for it at start-up.
        QSignalSpy dayChanged(&h.app(), &AppController::dayChanged);
        clock.set(fromLocal(2024, 5, 3, 0, 0, 0, 300));
        QVERIFY(dayChanged.wait(5000));
        QCOMPARE(dayChanged.at(0).at(0).toString(), QStringLiteral("2024-05-02"));
        QCOMPARE(dayChanged.at(0).at(1).toString(), QStringLiteral("2024-05-03"));
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2024-05-03"));
        QVERIFY(h.waitFor(
            [&] { return h.text(QStringLiteral("milkDay")) == QStringLiteral("2024-05-03"); }));
        QCOMPARE(h.app().milk()->rows()->count(), 1);  // the new day's round is shown
        QVERIFY(homeRefreshedAfter(h, refreshes));
        QCOMPARE(h.app().home()->todayTotal(), QStringLiteral("Rs 0"));
        QCOMPARE(h.app().home()->todayCount(), 0);
        QCOMPARE(h.app().home()->greeting(), QStringLiteral("صبح بخیر"));
        const QVariantList week = h.app().home()->week();
        QCOMPARE(week.last().toMap().value(QStringLiteral("key")).toString(),
                 QStringLiteral("2024-05-03"));
        QCOMPARE(week.at(week.size() - 2).toMap().value(QStringLiteral("total")).toDouble(), 500.0);
        // Once only: the next midnight is a day away.
        QTest::qWait(200);
        QCOMPARE(dayChanged.count(), 1);
    }

    void aDayChosenByHandStays() {
        const std::int64_t lateEvening = fromLocal(2024, 5, 2, 23, 59, 59, 600);
        InjectedClock clock(lateEvening);
        auto till = startAt(clock, lateEvening);
        QVERIFY(till);
        AppHarness& h = *till;
        h.app().navigate(QStringLiteral("milk"));
        h.app().milk()->shiftDay(-1);  // the cashier looks at yesterday
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2024-05-01"));
        QSignalSpy dayChanged(&h.app(), &AppController::dayChanged);
        clock.set(fromLocal(2024, 5, 3, 0, 0, 0, 300));
        QVERIFY(dayChanged.wait(5000));
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2024-05-01"));
        QCOMPARE(h.text(QStringLiteral("milkDay")), QStringLiteral("2024-05-01"));
    }

    void afterASleepThroughMidnightTheNextTickFindsTheNewDay() {
        const std::int64_t evening = fromLocal(2024, 5, 2, 20, 0, 0);
        InjectedClock clock(evening);
        auto till = startAt(clock, evening);
        QVERIFY(till);
        AppHarness& h = *till;
        h.app().navigate(QStringLiteral("home"));
        QVERIFY(h.waitIdle());  // the entry's own refresh
        QCOMPARE(h.app().home()->todayTotal(), QStringLiteral("Rs 500"));
        const int refreshes = h.app().home()->refreshCount();
        // The machine wakes at 8 the next morning: its midnight timer is hours off still.
        QSignalSpy dayChanged(&h.app(), &AppController::dayChanged);
        clock.set(fromLocal(2024, 5, 3, 8, 0, 0));
        QTest::qWait(100);
        QCOMPARE(dayChanged.count(), 0);
        h.app().clockTimer().setInterval(20);  // the minute's tick, sooner
        QVERIFY(dayChanged.wait(5000));
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2024-05-03"));
        QVERIFY(homeRefreshedAfter(h, refreshes));
        QCOMPARE(h.app().home()->todayTotal(), QStringLiteral("Rs 0"));
        QVERIFY(h.waitFor(
            [&] { return h.text(QStringLiteral("homeGreeting")) == QStringLiteral("صبح بخیر"); }));
        QTest::qWait(100);
        QCOMPARE(dayChanged.count(), 1);  // later ticks on the same day change nothing
    }
};

QTEST_MAIN(DayChangeTest)
#include "day_change_test.moc"
