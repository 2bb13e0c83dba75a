// Shots of the update bar: a linked till on its home screen while version 1.3.2 is offered.
#include "app/controller/app_controller.h"
#include "app/screens/update/update_model.h"
#include "tests/core/update/update_test_support.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::Json;
using quendrix::tour::TourContext;

namespace {

// A facility whose manifest announces 1.3.2; nothing is downloaded for the picture.
std::shared_ptr<quendrix::UpdateFacility> offeringFacility() {
    auto transport = std::make_shared<quendrix::testing::FakeTransport>();
    const Json manifest = {
        {"version", "1.3.2"},
        {"notes", "Faster bills"},
        {"platforms",
         {{"windows-x86_64-nsis",
           {{"url", "https://site.test/downloads/q.exe"}, {"signature", "unused"}}}}}};
    transport->answer("https://site.test/downloads/update.json", {200, manifest.dump()});
    quendrix::UpdateSettings settings;
    settings.endpoints = {"https://site.test/downloads/update.json"};
    settings.currentVersion = "1.3.1";
    return std::make_shared<quendrix::UpdateFacility>(settings, transport);
}

}  // namespace

QUENDRIX_TOUR_SHOT("update-bar", [](TourContext& t) {
    t.seedLinked();
    t.create();
    t.app().update()->setFacility(offeringFacility());
    t.start();
});
