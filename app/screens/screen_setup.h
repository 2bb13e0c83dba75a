// What a screen's registration is given: the services its model is made from, the registry
// it adds itself to, and the controller, only to connect the model's signals to.
#pragma once

#include "app/controller/app_controller.h"
#include "app/controller/screen_registry.h"
#include "app/controller/screen_services.h"

namespace quendrix {

struct ScreenSetup {
    AppController& app;
    const ScreenServices& services;
    ScreenRegistry& registry;
};

}  // namespace quendrix
