// Every screen of the till, added once at the controller's creation.
#pragma once

#include "app/screens/screen_setup.h"

namespace quendrix {

void addScreens(ScreenSetup& setup);

}  // namespace quendrix
