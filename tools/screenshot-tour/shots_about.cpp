// The "about this device" screen of a linked till.
#include "app/controller/app_controller.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::tour::TourContext;

QUENDRIX_TOUR_SHOT("about", [](TourContext& t) {
    t.seedLinked();
    t.start();
    t.app().navigate(QStringLiteral("about"));
});

// The home screen's settings at the end of the page, where "about this device" opens.
QUENDRIX_TOUR_SHOT("about-settings", [](TourContext& t) {
    t.height = 2600;
    t.seedLinked();
    t.start();
});
