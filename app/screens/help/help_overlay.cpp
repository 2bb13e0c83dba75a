// The keyboard help (F1): an overlay placed by Main.qml, and the one table of the keys.
#include "app/screens/help/help_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addHelp(ScreenSetup& setup) {
    setup.registry.add(QStringLiteral("help"), QString(), new HelpModel(&setup.app));
}

}  // namespace quendrix
