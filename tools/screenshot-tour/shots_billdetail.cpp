// Shots of a bill's details: a bill on credit with a customer and one line being taken
// back, and a return opened from the list.
#include "app/controller/app_controller.h"
#include "app/screens/billdetail/bill_detail_model.h"
#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::Json;
using quendrix::LocalStore;
using quendrix::tour::TourContext;

namespace {

Json seedBill(TourContext& t) {
    t.seedLinked();
    LocalStore& s = t.store();
    s.put("payment_method", {{"id", "m1"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("payment_method", {{"id", "m2"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("customer", {{"id", "c1"}, {"name", "احمد علی"}, {"phone", "03001234501"}});
    quendrix::SaleRequest bill;
    bill.lines = {{"v1", "Fresh milk – 1 litre", 2, 220, 0, 17},
                  {"v3", "Sugar – 1 kg", 1.5, 150, 0, 17},
                  {"v4", "Basmati rice – 5 kg", 1, 2050, 50, 0}};
    // Pays 1500 + 500 = 2000, while quantity times price comes to 440 + 225 + 2050 = 2715, so part
    // of the bill stays on credit to customer c1.
    bill.payments = {{"m1", 1500}, {"m2", 500}};
    bill.customerId = "c1";
    return quendrix::recordSale(s, bill);
}

}  // namespace

QUENDRIX_TOUR_SHOT("bill-detail", [](TourContext& t) {
    const Json bill = seedBill(t);
    t.start();
    t.app().openBill(QString::fromStdString(bill["id"].get<std::string>()));
    // The quantity field exists only once the bill's page is up, so typing has to wait for it.
    t.waitFor([&] { return t.shown(QStringLiteral("billReturnQty0")); }, 2000);
    t.typeText(QStringLiteral("billReturnQty0"), QStringLiteral("1"));
});

QUENDRIX_TOUR_SHOT("bill-detail-return", [](TourContext& t) {
    const Json bill = seedBill(t);
    const Json back = quendrix::recordReturn(t.store(), bill, {{1, 1.5}}, quendrix::Refund{});
    t.start();
    t.app().openBill(QString::fromStdString(back["id"].get<std::string>()));
});
