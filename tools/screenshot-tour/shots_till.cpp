// Shots of the till: the empty bill, a bill with lines on credit with a customer chosen,
// a search with results, fields the bill refuses and a line at 0, the question before
// saving such a bill, a total below zero, and the till by keyboard (selection, highlight,
// not found, the customer search, the clear-bill question).
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/models/till_model.h"
#include "core/sales/record_sale.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::Json;
using quendrix::LocalStore;
using quendrix::tour::TourContext;

namespace {

void seedShop(LocalStore& s) {
    s.put("tax_rate", {{"id", "t17"}, {"rate", 17}});
    const Json products[] = {
        {{"id", "p1"}, {"name", "Fresh milk"}, {"name_ur", "تازہ دودھ"}, {"tax_rate_id", "t17"}},
        {{"id", "p2"}, {"name", "Sugar"}, {"name_ur", "چینی"}, {"tax_rate_id", "t17"}},
        {{"id", "p3"}, {"name", "Basmati rice"}, {"name_ur", "باسمتی چاول"}},
        {{"id", "p4"}, {"name", "Milk powder"}},
    };
    for (const Json& p : products) s.put("product", p);
    const Json variants[] = {
        {{"id", "v1"},
         {"product_id", "p1"},
         {"name", "1 litre"},
         {"barcode", "8960000000017"},
         {"sale_price", 220}},
        {{"id", "v2"},
         {"product_id", "p1"},
         {"name", "½ litre"},
         {"barcode", "8960000000024"},
         {"sale_price", 115}},
        {{"id", "v3"},
         {"product_id", "p2"},
         {"name", "1 kg"},
         {"barcode", "8960000000031"},
         {"sale_price", "150.00"}},
        {{"id", "v4"},
         {"product_id", "p3"},
         {"name", "5 kg"},
         {"barcode", "8960000000048"},
         {"sale_price", 2050}},
        {{"id", "v5"},
         {"product_id", "p4"},
         {"name", "400 g"},
         {"barcode", "8960000000055"},
         {"sale_price", 990.5}},
    };
    for (const Json& v : variants) s.put("product_variant", v);
    s.put("payment_method", {{"id", "m1"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("payment_method", {{"id", "m2"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("customer", {{"id", "c1"}, {"name", "احمد علی"}, {"phone", "03001234501"}});
    s.put("customer", {{"id", "c2"}, {"name", "Imran Khan"}, {"phone", "03331234503"}});
}

void openTill(TourContext& t) {
    t.seedLinked();
    seedShop(t.store());
    t.start();
    t.app().navigate("pos");
    t.waitFor([&] { return !t.app().till()->catalogueLoading(); });
}

void scan(TourContext& t, const char* code) {
    t.app().till()->setQuery(QString::fromLatin1(code));
    t.app().till()->enter();
}

}  // namespace

QUENDRIX_TOUR_SHOT("till-empty", [](TourContext& t) { openTill(t); });

QUENDRIX_TOUR_SHOT("till-lines", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000017");
    scan(t, "8960000000017");
    scan(t, "8960000000031");
    scan(t, "8960000000048");
    till->setLineQuantity(1, QStringLiteral("1.5"));
    till->setLineDiscount(2, QStringLiteral("50"));
    till->setBillDiscount(QStringLiteral("20"));
    till->setCustomerId(QStringLiteral("c1"));
    till->setReceived(QStringLiteral("2000"));
    till->setQuery(QStringLiteral("milk"));
});

QUENDRIX_TOUR_SHOT("till-change", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000024");
    scan(t, "8960000000055");
    till->setReceived(QStringLiteral("1500"));
    till->save();
    t.waitFor([till] { return !till->saving(); });
    scan(t, "8960000000031");
    till->setReceived(QStringLiteral("500"));
});

QUENDRIX_TOUR_SHOT("till-new-customer", [](TourContext& t) {
    openTill(t);
    scan(t, "8960000000031");
    t.click(QStringLiteral("tillNewCustomer"));
    t.waitFor([&] { return t.shown(QStringLiteral("tillNamePromptField")); });
    t.typeText(QStringLiteral("tillNamePromptField"), QStringLiteral("ثناء ملک"));
});

QUENDRIX_TOUR_SHOT("till-marks", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000017");
    scan(t, "8960000000031");
    scan(t, "8960000000048");
    till->setLinePrice(0, QStringLiteral("1,2,3"));
    till->setLineQuantity(1, QStringLiteral("۰"));
    till->setLinePrice(2, QStringLiteral("۲,۰۵۰"));
    till->setReceived(QStringLiteral("1,25"));
});

QUENDRIX_TOUR_SHOT("till-zero-confirm", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000017");
    scan(t, "8960000000031");
    till->setLinePrice(1, QStringLiteral("0"));
    t.click(QStringLiteral("tillSave"));
    t.waitFor([&] { return t.shown(QStringLiteral("tillZeroPromptOk")); });
});

QUENDRIX_TOUR_SHOT("till-below-zero", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000031");
    till->setBillDiscount(QStringLiteral("200"));
    till->setReceived(QStringLiteral("100"));
});

// By keyboard: the line last edited is selected (+ − Delete F3 act on it) and Down has
// moved the highlight onto the second result.
QUENDRIX_TOUR_SHOT("till-keys", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000017");
    scan(t, "8960000000031");
    scan(t, "8960000000048");
    till->setLineQuantity(1, QStringLiteral("3"));
    till->setQuery(QStringLiteral("milk"));
    till->moveHighlight(1);
    till->moveHighlight(1);
});

// A scan that found nothing, made while the quantity field had the focus: the field keeps
// its 2 and "not found" shows beside the search box.
QUENDRIX_TOUR_SHOT("till-not-found", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000017");
    till->setLineQuantity(0, QStringLiteral("2"));
    till->scan(QStringLiteral("8969999999991"));
});

// F6: the customer picker searched by part of a phone number.
QUENDRIX_TOUR_SHOT("till-customer-search", [](TourContext& t) {
    openTill(t);
    scan(t, "8960000000024");
    t.waitIdle();
    QTest::qWait(100);  // after the screen's own focus on entry
    t.typeText(QStringLiteral("tillCustomer"), QStringLiteral("0300"));
});

// Escape on an empty search box asks before the bill is cleared.
QUENDRIX_TOUR_SHOT("till-clear-prompt", [](TourContext& t) {
    openTill(t);
    scan(t, "8960000000024");
    scan(t, "8960000000055");
    t.click(QStringLiteral("tillClear"));
});

// Two bills put aside (F7) and the list to recall one from, a third bill on screen.
QUENDRIX_TOUR_SHOT("till-held", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000017");
    scan(t, "8960000000031");
    till->holdBill();
    scan(t, "8960000000048");
    till->setCustomerId(QStringLiteral("c2"));
    till->holdBill();
    scan(t, "8960000000055");
    t.click(QStringLiteral("tillHeldButton"));
    t.waitFor([&] { return t.shown(QStringLiteral("tillHeld0")); });
});

// The customer picker with each customer's credit on bills beside the name.
QUENDRIX_TOUR_SHOT("till-customer-credit", [](TourContext& t) {
    t.seedLinked();
    seedShop(t.store());
    quendrix::SaleRequest bill;
    bill.lines = {{"v4", "Basmati rice – 5 kg", 1, 2050, 0, 0}};
    bill.payments = {{"m1", 1000}};
    bill.customerId = "c1";
    quendrix::recordSale(t.store(), bill);
    t.start();
    t.app().navigate("pos");
    t.waitFor([&] { return !t.app().till()->catalogueLoading(); });
    t.waitIdle();
    QTest::qWait(100);
    t.typeText(QStringLiteral("tillCustomer"), QStringLiteral("0"));
});

// A split payment: a card part beside the cash received, one part refused.
QUENDRIX_TOUR_SHOT("till-split", [](TourContext& t) {
    openTill(t);
    auto* till = t.app().till();
    scan(t, "8960000000024");
    scan(t, "8960000000055");
    const QVariantList methods = till->paymentMethods();
    const QString other = methods.last().toMap().value(QStringLiteral("id")).toString();
    till->addOtherPayment(other);
    till->setOtherPaymentAmount(0, QStringLiteral("500"));
    till->addOtherPayment(other);
    till->setOtherPaymentAmount(1, QStringLiteral("1O0"));
    till->setReceived(QStringLiteral("300"));
});
