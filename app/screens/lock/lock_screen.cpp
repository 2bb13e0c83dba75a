// The cashier lock over every screen ("lock") and the screen that keeps the cashiers.
#include "app/models/cashier_lock_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addLockScreen(ScreenSetup& setup) {
    auto* model = new CashierLockModel(setup.services.store, &setup.services.language, &setup.app);
    setup.registry.add(QStringLiteral("lock"), QString(), model);
    setup.registry.add(QStringLiteral("cashiers"), QStringLiteral("screens/lock/CashiersPage.qml"),
                       model);
}

}  // namespace quendrix
