// Shots of the past bills: a list with bills on credit, and the empty list.
#include "app/controller/app_controller.h"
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
                                   {"discount_total", 0}});
    }
    t.start();
    t.app().navigate(QStringLiteral("bills"));
});

QUENDRIX_TOUR_SHOT("bills-empty", [](TourContext& t) {
    t.seedLinked();
    t.start();
    t.app().navigate(QStringLiteral("bills"));
});
