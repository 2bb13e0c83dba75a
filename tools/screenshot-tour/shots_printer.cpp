// Shots of the receipt printer: its settings with the print dialog and with a network
// printer set up, a test print that found no printer, and the till after a bill whose
// receipt did not print. The receipt itself goes beside the pictures as the 1-bit PNG the
// printer gets (once per language).
#include <QCoreApplication>
#include <QStringList>

#include "app/controller/app_controller.h"
#include "app/screens/printer/printer_model.h"
#include "app/models/receipt_printer.h"
#include "app/models/receipt_raster.h"
#include "app/models/till_model.h"
#include "tools/screenshot-tour/tour.h"
#include "tools/stand-in-printer/stand_in_printer.h"

using quendrix::Json;
using quendrix::tour::TourContext;

namespace {

// Prepares tills whose printer settings differ, then drives the printer screen or a sale far
// enough for the picture. Each shot seeds the linked till before start(); setPrinter() also goes
// before start(), while printer-test-failed enters its address through the printer model instead.
// The two failure shots take their address from nobodyListening() and wait for the failed attempt
// to end, so the picture shows the outcome. Receipt images are written from an afterShot callback,
// which runs once the screen has been grabbed.
void setPrinter(TourContext& t, quendrix::PrinterKind kind, const std::string& address, bool drawer,
                bool autoPrint, int paper = 576) {
    quendrix::PrinterSettings s;
    s.kind = kind;
    s.address = address;
    s.drawer = drawer;
    s.autoPrint = autoPrint;
    s.paperDots = paper;
    t.setPrinter(s);
}

// The port is asked for anew on each call, so the address belongs to the run and no printer has to
// exist.
std::string nobodyListening() {
    return "127.0.0.1:" + std::to_string(quendrix::standin::unusedLoopbackPort());
}

}  // namespace

QUENDRIX_TOUR_SHOT("printer-dialog", [](TourContext& t) {
    t.seedLinked();
    t.start();
    t.app().navigate(QStringLiteral("printer"));
});

QUENDRIX_TOUR_SHOT("printer-network", [](TourContext& t) {
    t.seedLinked();
    // 512 dots replaces the default of 576 here; drawer and automatic printing are both on.
    setPrinter(t, quendrix::PrinterKind::Network, "192.168.1.50:9100", true, true, 512);
    t.start();
    t.app().navigate(QStringLiteral("printer"));
    // The figures agree with each other: the lines add up to 225 + 315 + 59.99 = 599.99, less 60
    // discount gives 539.99, and 200 still due means 339.99 was paid.
    const Json bill = Json::parse(R"({"id":"bill-7","number":"INV-7","kind":"pos",
        "sold_at":"2024-05-01T10:05:00.000Z","grand_total":539.99,"discount_total":60,
        "due_total":200,"items":[
          {"id":"i1","name":"چینی – 1 کلو","quantity":1.5,"line_total":225},
          {"id":"i2","name":"Basmati rice – 5 kg","quantity":1,"line_total":315},
          {"id":"i3","name":"لپٹن چائے، 190 گرام","quantity":2,"line_total":59.99}]})");
    // The callback runs after this function has returned, so bill is captured by copy; t may be a
    // reference because the context outlives the callback.
    t.afterShot = [&t, bill] {
        // The file names below carry only the language, so one pass per language writes them:
        // light at 1280. A run whose WIDTHS leave out 1280 writes no receipt.
        if (t.dark || t.width != 1280) return;
        const QStringList args = QCoreApplication::arguments();
        if (args.size() < 2) return;
        t.app().receipt()->setLastBill(bill);
        quendrix::monoImage(t.app().receipt()->receiptPicture(576))
            .save(args.at(1) + QStringLiteral("/printer-receipt-") + t.language +
                  QStringLiteral(".png"));
        // The test receipt is laid out and rasterised at the same 384 dots; the two widths must
        // match. The bill above uses 576, whatever paper the settings name.
        quendrix::monoImage(quendrix::rasterReceipt(t.app().receipt()->testReceiptText(384), 384))
            .save(args.at(1) + QStringLiteral("/printer-test-receipt-") + t.language +
                  QStringLiteral(".png"));
    };
});

QUENDRIX_TOUR_SHOT("printer-test-failed", [](TourContext& t) {
    t.seedLinked();
    t.start();
    t.app().navigate(QStringLiteral("printer"));
    quendrix::PrinterModel* printer = t.app().printer();
    printer->setKind(QStringLiteral("network"));
    printer->setAddress(QString::fromStdString(nobodyListening()));
    printer->testPrint();
    // testPrint() leaves the model busy until the attempt ends; without this wait the picture
    // could catch it midway.
    t.waitFor([printer] { return !printer->busy(); }, 10000);
});

QUENDRIX_TOUR_SHOT("printer-till-failed", [](TourContext& t) {
    t.seedLinked();
    t.store().put("payment_method", {{"id", "m1"}, {"name", "نقد"}, {"kind", "cash"}});
    t.store().put("product", {{"id", "p1"}, {"name", "Sugar"}});
    t.store().put("product_variant", {{"id", "v1"},
                                      {"product_id", "p1"},
                                      {"name", "1 kg"},
                                      {"barcode", "500"},
                                      {"sale_price", 150}});
    // Automatic printing is on, so saving the bill below is enough to start the print that fails.
    setPrinter(t, quendrix::PrinterKind::Network, nobodyListening(), true, true);
    t.start();
    t.app().handleOffline();
    t.app().navigate(QStringLiteral("pos"));
    // The barcode is looked up in the catalogue, so the query must wait until loading is over.
    t.waitFor([&] { return !t.app().till()->catalogueLoading(); });
    t.app().till()->setQuery(QStringLiteral("500"));
    t.app().till()->enter();
    t.app().till()->save();
    t.waitFor([&] { return t.app().receipt()->printFailed(); }, 10000);
});
