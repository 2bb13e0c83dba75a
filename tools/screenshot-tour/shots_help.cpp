// The keyboard help (F1) over the till.
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/screens/help/help_model.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::tour::TourContext;

QUENDRIX_TOUR_SHOT("help-overlay", [](TourContext& t) {
    t.seedLinked();
    // The app is created apart from its start, so that it can be told it is offline before it
    // starts.
    t.create();
    t.app().handleOffline();
    t.start();
    t.app().navigate(QStringLiteral("pos"));
    // Lets the page settle before the key reaches the window.
    t.waitIdle();
    QTest::keyClick(t.quickWindow(), Qt::Key_F1);
    t.waitFor([&] { return t.app().help()->shown(); });
});
