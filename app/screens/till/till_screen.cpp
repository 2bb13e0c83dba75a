// The till: its model is made by the controller (with the receipt printer it follows).
#include <QTimer>

#include "app/models/till_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addTillScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    setup.registry.add(
        QStringLiteral("pos"), QStringLiteral("qml/till/TillPage.qml"), app.till(),
        [&app] { QTimer::singleShot(50, &app, [&app] { Q_EMIT app.tillFocusRequested(); }); });
}

}  // namespace quendrix
