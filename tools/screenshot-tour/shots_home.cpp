// Shots of the home screen and the web panel.
#include <QQuickItem>

#include "app/controller/app_controller.h"
#include "app/screens/home/home_model.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/sales/record_sale.h"
#include "support/site_process.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::tour::TourContext;

namespace {

// A week of bills recorded on this device (they wait in the outbox), a return and credit.
void seedWeek(quendrix::LocalStore& store) {
    using namespace quendrix;
    // Read once from the real clock, before that is replaced; the bill times below are counted
    // from it.
    const LocalDateTime today = toLocal(nowMillis());
    const double totals[] = {1850, 0, 3420.5, 990, 5120, 2780, 0};
    for (int day = 0; day < 7; ++day) {
        if (totals[day] == 0) continue;
        // Index 6 is today, so index 0 falls six days back. Early in a month the day number drops
        // to zero or below (on the 3rd, 3 - 6 = -3), and fromLocal has to carry it into the month
        // before.
        setClockForTesting([&, day] {
            return fromLocal(today.year, today.month, today.day - (6 - day), 9, 30, 0);
        });
        recordSale(store, {{"v1", "Sugar – 1 kg", 2, totals[day] / 2, 0, 0}},
                   {{"cash", totals[day]}});
    }
    setClockForTesting([&] { return fromLocal(today.year, today.month, today.day, 8, 0, 0); });
    // Three at 210 make 630 and 400 is paid, so 230 stays on credit to customer-1.
    recordSale(store, {{"v2", "Milk 1 L", 3, 210, 0, 0}}, {{"cash", 400}}, "customer-1");
    recordSale(store, {{"v1", "Sugar – 1 kg", 1, 150, 0, 0}}, {{"cash", 150}}, std::nullopt, 0,
               std::nullopt, "return");
    // An empty function puts the real clock back. This must happen before the return, because the
    // test clock refers to the local `today`.
    setClockForTesting({});
}

void seedMilk(quendrix::LocalStore& store) {
    store.put("other",
              quendrix::Json{{"entity", "milk_subscription"}, {"id", "1"}, {"version", 1}});
}

}  // namespace

QUENDRIX_TOUR_SHOT("home-figures", [](TourContext& t) {
    t.height = 1900;
    t.seedLinked();
    seedWeek(t.store());
    seedMilk(t.store());
    t.start();
});

QUENDRIX_TOUR_SHOT("home-empty", [](TourContext& t) {
    t.height = 1500;
    t.seedLinked();
    t.start();
});

QUENDRIX_TOUR_SHOT("home-panel-offline", [](TourContext& t) {
    t.seedLinked();
    t.start();
    // Offline is reported before the panel page is opened, so the page is asked for without a
    // connection.
    t.app().handleOffline();
    t.app().home()->openPanelPage(QStringLiteral("stock"));
});

QUENDRIX_TOUR_SHOT("home-panel-page", [](TourContext& t) {
    quendrix::testing::SiteProcess site;
    if (!site.start()) return;
    // The address has to be in the config before the app starts and opens a panel page.
    t.config.websiteUrl = site.url();
    if (!t.linkTo(site)) return;
    t.start();
    t.app().home()->openPanelPage(QStringLiteral("stock"));
    // The web item can be missing at first, so its absence counts as not loaded yet.
    t.waitFor([&] {
        auto* web = t.item(QStringLiteral("panelWeb"));
        return web && web->property("loadProgress").toInt() == 100 &&
               !web->property("loading").toBool();
    });
    // The condition never holds, so this is a fixed pause of 300 after loading, leaving time to
    // paint.
    t.waitFor([] { return false; }, 300);
});
