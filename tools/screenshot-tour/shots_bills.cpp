// Shots of the past bills: a list with bills on credit, the empty list, and a receipt.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "app/controller/app_controller.h"
#include "app/models/receipt_printer.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::Json;
using quendrix::tour::TourContext;

QUENDRIX_TOUR_SHOT("bills-list", [](TourContext& t) {
    t.seedLinked();
    const struct {
        const char* number;
        const char* soldAt;
        double total;
        double due;
    } bills[] = {
        {"INV-12", "2024-05-01T12:41:09.000Z", 1240, 0},
        {"INV-11", "2024-05-01T11:05:40.000Z", 539.99, 200},
        {"INV-10", "2024-05-01 09:30:00", 86.5, 0},
        {"RET-2", "2024-04-30T16:20:00.000Z", 120, 0},
        {"INV-9", "2024-04-30T15:02:31.000Z", 12500, 2500},
    };
    int n = 0;
    for (const auto& b : bills) {
        t.store().put("sale", Json{{"id", "bill-" + std::to_string(++n)},
                                   {"number", b.number},
                                   {"sold_at", b.soldAt},
                                   {"grand_total", b.total},
                                   {"due_total", b.due},
                                   {"discount_total", 0},
                                   {"kind", std::string_view(b.number).substr(0, 3) == "RET"
                                                ? "return"
                                                : "pos"}});
    }
    t.start();
    t.app().navigate(QStringLiteral("bills"));
});

QUENDRIX_TOUR_SHOT("bills-empty", [](TourContext& t) {
    t.seedLinked();
    t.start();
    t.app().navigate(QStringLiteral("bills"));
});

// The printed receipt of a bill with a fraction, a discount and credit: the window shows
// the list it was printed from; the receipt goes beside the pictures as a PDF and, with
// pdftoppm, as a PNG page (once per language: it has no colour scheme or window width).
QUENDRIX_TOUR_SHOT("bills-receipt", [](TourContext& t) {
    t.seedLinked();
    const Json bill = Json::parse(R"({"id":"bill-7","number":"INV-7","kind":"sale",
        "sold_at":"2024-05-01T10:05:00.000Z","grand_total":539.99,"discount_total":60,
        "due_total":200,"items":[
          {"id":"i1","name":"Sugar – 1 kg","quantity":1.5,"line_total":225},
          {"id":"i2","name":"Basmati rice – 5 kg","quantity":1,"line_total":315},
          {"id":"i3","name":"Tea – 190 g","quantity":2,"line_total":59.99}]})");
    t.store().put("sale", bill);
    t.start();
    t.app().navigate(QStringLiteral("bills"));
    t.app().receipt()->setLastBill(bill);
    t.afterShot = [&t] {
        if (t.dark || t.width != 1280) return;
        const QStringList args = QCoreApplication::arguments();
        if (args.size() < 2) return;
        const QString base = args.at(1) + QStringLiteral("/bills-receipt-page-") + t.language;
        if (!t.app().receipt()->writePdf(base + QStringLiteral(".pdf"))) return;
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("192"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), base + QStringLiteral(".pdf"), base});
    };
});
