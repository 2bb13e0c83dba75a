// Shots of the milk round: a morning with rows due, delivered and skipped, a filtered
// evening, a day with nothing due, quantities typed (one refused), the rows left only,
// the date picker, and the month's bills with a day that has no rate.
#include <QMetaObject>

#include "app/controller/app_controller.h"
#include "app/screens/milkbills/milk_bills_model.h"
#include "app/screens/milk/milk_model.h"
#include "app/screens/milk/milk_rows.h"
#include "core/milk/delivery.h"
#include "core/milk/delivery_id.h"
#include "core/milk/milk_days.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::Json;
using quendrix::LocalStore;
using quendrix::tour::TourContext;

namespace {

// A fixed day keeps the pictures alike from run to run; seedDairy records its two deliveries on
// it.
constexpr const char* kDay = "2024-03-05";

void seedDairy(LocalStore& s) {
    s.put("product", {{"id", "p1"}, {"name", "Fresh milk"}, {"version", 1}});
    s.put("product_variant", {{"id", "v1"}, {"product_id", "p1"}, {"name", "1 L"}, {"version", 1}});
    s.put("product_variant", {{"id", "v2"}, {"product_id", "p1"}, {"name", "½ L"}, {"version", 1}});
    s.put("other", {{"entity", "milk_route"},
                    {"id", "r1"},
                    {"name", "ماڈل ٹاؤن — صبح"},
                    {"sort", 1},
                    {"version", 1}});
    s.put("other",
          {{"entity", "milk_route"}, {"id", "r2"}, {"name", "گلبرگ"}, {"sort", 2}, {"version", 1}});
    struct Seed {
        const char* id;
        const char* name;
        const char* phone;
        const char* address;
        const char* route;
        int order;
        const char* shift;
        double quantity;
        const char* variant;
    };
    const Seed seeds[] = {
        {"1", "محمد اسلم", "0300-1234567", "مکان 12، گلی 4، ماڈل ٹاؤن", "r1", 1, "morning", 2,
         "v1"},
        {"2", "Bilal Ahmed", "+92 321 7654321", "House 7, Block C", "r1", 2, "morning", 1, "v1"},
        {"3", "ثمینہ بی بی", nullptr, nullptr, "r1", 3, "morning", 1.5, "v1"},
        {"4", "نعیم خان", "0333-5550001", "فلیٹ 3، گلبرگ", "r2", 1, "morning", 3, "v1"},
        {"5", "محمد اسلم", "0300-1234567", nullptr, "r1", 1, "evening", 0.5, "v2"},
        {"6", "Zafar Iqbal", nullptr, "Street 22, Gulberg", "r2", 2, "evening", 1, "v1"},
    };
    for (const Seed& c : seeds) {
        // The id comes from the name, so seeds 1 and 5 are one customer with a morning and an
        // evening subscription. The month's bills look the customer up by this same id.
        const std::string customer = std::string("c-") + c.name;
        // A missing phone or address must become a JSON null, because a Json string cannot be
        // built from a null pointer.
        s.put("customer", {{"id", customer},
                           {"name", c.name},
                           {"phone", c.phone ? Json(c.phone) : Json()},
                           {"address", c.address ? Json(c.address) : Json()},
                           {"version", 1}});
        s.put("other", {{"entity", "milk_subscription"},
                        {"id", c.id},
                        {"version", 1},
                        {"customer_id", customer},
                        {"variant_id", c.variant},
                        {"route_id", c.route},
                        {"route_order", c.order},
                        {"shift", c.shift},
                        {"quantity", c.quantity},
                        {"rate", 220},
                        {"starts_on", "2024-01-01"}});
    }
    // The first houses are done: one delivered a little more than usual, one skipped.
    auto sub = [&](const char* id) {
        // The result is dereferenced unchecked, so this may be called only for subscriptions
        // stored above.
        return *s.get("other", Json::array({"milk_subscription", id}));
    };
    // Seed 1 usually takes 2, so 2.5 is the larger delivery; a quantity of 0 records the skip of
    // seed 2.
    quendrix::recordDelivery(s, sub("1"), kDay, 2.5);
    quendrix::recordDelivery(s, sub("2"), kDay, 0);
}

// Seeds before the start and sets the day before navigating, so the page opens on the wanted day
// with its rows in the store.
void openMilk(TourContext& t, const char* day) {
    t.seedLinked();
    seedDairy(t.store());
    t.start();
    t.app().milk()->setDay(QString::fromLatin1(day));
    t.app().navigate(QStringLiteral("milk"));
}

}  // namespace

QUENDRIX_TOUR_SHOT("milk-round", [](TourContext& t) { openMilk(t, kDay); });

QUENDRIX_TOUR_SHOT("milk-evening-route", [](TourContext& t) {
    openMilk(t, kDay);
    // Route r2 has seeds 4 and 6, and of these just seed 6 is an evening one, so the two filters
    // together leave one house.
    t.app().milk()->setRouteFilter(QStringLiteral("r2"));
    t.app().milk()->setShiftFilter(QStringLiteral("evening"));
});

// The subscriptions start on 2024-01-01, so the day before has nothing due.
QUENDRIX_TOUR_SHOT("milk-nothing-due", [](TourContext& t) { openMilk(t, "2023-12-31"); });

QUENDRIX_TOUR_SHOT("milk-typed", [](TourContext& t) {
    openMilk(t, kDay);
    // The rows must be loaded before a quantity can be typed into them by index.
    t.waitFor([&] { return t.app().milk()->rows()->count() > 2; });
    // Two commas make no single number, so this is the refused entry; the next row gets 1.5 in
    // Urdu digits with a decimal comma.
    t.app().milk()->setQuantityText(2, QStringLiteral("1,2,3"));
    t.app().milk()->setQuantityText(3, QString::fromUtf8("۱,۵"));
});

QUENDRIX_TOUR_SHOT("milk-only-left", [](TourContext& t) {
    openMilk(t, kDay);
    // Seeds 1 and 2 already have a delivery on this day, so they are the ones to drop out.
    t.app().milk()->setOnlyLeft(true);
});

QUENDRIX_TOUR_SHOT("milk-date-picker", [](TourContext& t) {
    openMilk(t, kDay);
    // A popup is no item of the window: the page names it.
    t.waitFor([&] { return t.item(QStringLiteral("MilkPage")) != nullptr; });
    QObject* page = t.item(QStringLiteral("MilkPage"));
    // The picker is reached through a property of the page and opened by method name; if the page
    // never came up, the picture is taken without it.
    if (page) QMetaObject::invokeMethod(page->property("datePicker").value<QObject*>(), "open");
});

QUENDRIX_TOUR_SHOT("milk-month-bills", [](TourContext& t) {
    t.seedLinked();
    LocalStore& s = t.store();
    seedDairy(s);
    auto sub = [&](const char* id) {
        return *s.get("other", Json::array({"milk_subscription", id}));
    };
    // February 2024 for every house; the first one's 14th came without a rate.
    for (int d = 1; d <= 29; ++d) {
        // Pads the day to two digits, so 3 gives 2024-02-03, the form the other dates here have.
        const QString day = QStringLiteral("2024-02-%1").arg(d, 2, 10, QLatin1Char('0'));
        for (const char* id : {"1", "2", "3", "4", "5", "6"}) {
            // Days 9, 18 and 27 are skipped with 0. The other 26 get 1.5 each, which makes 39 for
            // each subscription over the month.
            quendrix::recordDelivery(s, sub(id), day.toStdString(), d % 9 == 0 ? 0 : 1.5);
        }
    }
    // Must follow the loop, which creates this delivery. The id is made of subscription, day and
    // shift, and "morning" is the shift of seed 1. The 14th is not a multiple of 9, so a delivered
    // quantity is left without a rate.
    Json unrated =
        *s.get("other",
               Json::array({"milk_delivery", quendrix::deliveryId("1", "2024-02-14", "morning")}));
    unrated["rate"] = nullptr;
    s.put("other", unrated);
    t.start();
    t.app().milkBills()->setMonth(QStringLiteral("2024-02"));
    t.app().navigate(QStringLiteral("milkbills"));
    // The customer whose month has a day without a rate.
    t.app().milkBills()->setCustomerId(QString::fromUtf8("c-محمد اسلم"));
});

// The home screen's milk tile: today's litres due against delivered.
QUENDRIX_TOUR_SHOT("milk-home-tile", [](TourContext& t) {
    t.seedLinked();
    seedDairy(t.store());
    // The tile shows the current day, so the deliveries seeded on kDay do not count and one is
    // recorded for today.
    const std::string today = quendrix::localDay(quendrix::nowMillis());
    // Seed 4 is due 3 and gets all 3, while the other houses stay open, so delivered and due
    // differ.
    quendrix::recordDelivery(
        t.store(), *t.store().get("other", Json::array({"milk_subscription", "4"})), today, 3);
    t.start();
    t.app().navigate(QStringLiteral("home"));
});
