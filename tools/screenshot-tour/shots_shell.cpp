// Shots of the shell and the setup screen.
#include "app/controller/app_controller.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::tour::TourContext;

QUENDRIX_TOUR_SHOT("loading", [](TourContext& t) { t.create(); });

QUENDRIX_TOUR_SHOT("setup-login", [](TourContext& t) { t.start(); });

QUENDRIX_TOUR_SHOT("home", [](TourContext& t) {
    t.seedLinked();
    t.start();
});
