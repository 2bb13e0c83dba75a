// Shots of the shift and the customers' accounts: opening a shift, a shift running with its
// figures so far and the count being typed, a closed shift's report beside the closed
// shifts, and the customers screen with one customer's bills of this till and the website.
#include "app/controller/app_controller.h"
#include "app/screens/customers/customers_model.h"
#include "app/screens/shift/shift_model.h"
#include "core/dashboard/shifts.h"
#include "core/platform/clock.h"
#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::Json;
using quendrix::LocalStore;
using quendrix::tour::TourContext;

namespace {

// Fills a till's store with payment methods, customers, shifts and bills, then opens the shift or
// customers screen on them. Data goes in before start(), and screens are waited for before
// anything is typed into their fields. The bills come from sellAMorning(), which relies on the ids
// m1, m2 and c1 that seedShop() stores. No products are seeded, since each bill line carries its
// own name and price.
void seedShop(TourContext& t) {
    t.seedLinked();
    LocalStore& s = t.store();
    s.put("payment_method", {{"id", "m1"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("payment_method", {{"id", "m2"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("customer", {{"id", "c1"}, {"name", "احمد علی"}, {"phone", "03001234501"}});
    s.put("customer", {{"id", "c2"}, {"name", "Imran Khan"}, {"phone", "03331234503"}});
    s.put("customer", {{"id", "c3"}, {"name", "ثناء ملک"}, {"phone", "03211234567"}});
}

// A morning's bills: cash, split cash and card, one on credit, one item taken back.
void sellAMorning(LocalStore& s) {
    // 4 × 220 = 880, paid in full in cash. The recorded bill is kept because the return at the end
    // needs it.
    quendrix::SaleRequest a;
    a.lines = {{"v1", "Fresh milk – 1 litre", 4, 220, 0, 0}};
    a.payments = {{"m1", 880}};
    const Json first = quendrix::recordSale(s, a);
    quendrix::SaleRequest b;
    b.lines = {{"v4", "Basmati rice – 5 kg", 1, 2050, 0, 0}};
    // The two parts cover the 2050 exactly, but only the 550 goes into the cash drawer.
    b.payments = {{"m2", 1500}, {"m1", 550}};
    quendrix::recordSale(s, b);
    quendrix::SaleRequest c;
    c.lines = {{"v3", "Sugar – 1 kg", 3, 150, 0, 0}};
    // 3 × 150 = 450 with 200 paid leaves 250 owed, so this bill names a customer.
    c.payments = {{"m1", 200}};
    c.customerId = "c1";
    quendrix::recordSale(s, c);
    quendrix::recordReturn(s, first, {{0, 1}}, quendrix::Refund{"m1"});
}

}  // namespace

QUENDRIX_TOUR_SHOT("shift-open", [](TourContext& t) {
    seedShop(t);
    t.start();
    t.app().navigate("shift");
    t.waitFor([&] { return t.shown(QStringLiteral("shiftOpeningCash")); });
    t.typeText(QStringLiteral("shiftOpeningCash"), QStringLiteral("5,000"));
});

QUENDRIX_TOUR_SHOT("shift-running", [](TourContext& t) {
    seedShop(t);
    // The shift must be open before the bills are recorded for them to count in it.
    quendrix::openShift(t.store(), "5000");
    sellAMorning(t.store());
    t.start();
    t.app().navigate("shift");
    t.waitFor([&] { return t.shown(QStringLiteral("shiftCounted")); });
    // The count is typed in Urdu digits and reads 6600. Against 5000 + 1410 = 6410 expected, that
    // is 190 over.
    t.typeText(QStringLiteral("shiftCounted"), QStringLiteral("۶۶۰۰"));
});

QUENDRIX_TOUR_SHOT("shift-closed", [](TourContext& t) {
    seedShop(t);
    // Read once before the clock is replaced, so every offset below starts from the same moment.
    // 3600'000 ms is one hour: the first shift falls 30 hours back, the second runs from 8 hours
    // back to 1 hour back.
    const std::int64_t now = quendrix::nowMillis();
    quendrix::setClockForTesting([now] { return now - 30 * 3600'000LL; });
    quendrix::openShift(t.store(), "4000");
    quendrix::closeShift(t.store(), "4000");
    quendrix::setClockForTesting([now] { return now - 8 * 3600'000LL; });
    quendrix::openShift(t.store(), "5000");
    sellAMorning(t.store());
    quendrix::setClockForTesting([now] { return now - 3600'000LL; });
    // 6,570 against the expected 6410 closes the shift 160 over; the earlier one closed on its
    // opening 4000.
    quendrix::closeShift(t.store(), "6,570");
    // An empty function takes the substitute clock away before the till starts.
    quendrix::setClockForTesting({});
    t.start();
    t.app().navigate("shift");
    t.waitFor([&] { return t.shown(QStringLiteral("shiftClosedRow1")); });
});

QUENDRIX_TOUR_SHOT("customers", [](TourContext& t) {
    seedShop(t);
    sellAMorning(t.store());
    // Put straight into the store as a finished record, as a bill from the website would be: 1200
    // less 700 paid leaves 500 due. The same customer also owes 250 from the morning's third bill.
    t.store().put("sale", {{"id", "web-1"},
                           {"number", "INV-WEB-000012"},
                           {"kind", "pos"},
                           {"customer_id", "c1"},
                           {"grand_total", 1200},
                           {"paid_total", 700},
                           {"due_total", 500},
                           {"sold_at", "2026-01-05T09:30:00.000Z"},
                           {"items", Json::array()},
                           {"payments", Json::array()}});
    t.start();
    t.app().navigate("customers");
    t.waitFor([&] { return t.shown(QStringLiteral("customersSearch")); });
    t.app().customers()->setCustomerId(QStringLiteral("c1"));
});
