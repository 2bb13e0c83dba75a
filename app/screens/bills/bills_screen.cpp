// The bills list: it reads first and shows itself once the list is read.
#include "app/screens/bills/bills_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addBillsScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new BillsModel(s.store, &s.language, &s.receipt, &app);
    QObject::connect(model, &BillsModel::opened, &app,
                     [&app] { app.setScreen(QStringLiteral("bills")); });
    QObject::connect(model, &BillsModel::failed, &app, &AppController::showFailure);
    setup.registry.add(
        QStringLiteral("bills"), QStringLiteral("screens/bills/BillsPage.qml"), model,
        [model] { model->loadBillsList(); }, true);
}

}  // namespace quendrix
