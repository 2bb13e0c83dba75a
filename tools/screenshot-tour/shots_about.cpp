// The "about this device" screen of a linked till.
#include "app/controller/app_controller.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::tour::TourContext;

QUENDRIX_TOUR_SHOT("about", [](TourContext& t) {
    t.seedLinked();
    t.start();
    t.app().navigate(QStringLiteral("about"));
});
