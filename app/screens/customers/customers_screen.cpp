// The customers and their credit (F8).
#include "app/screens/customers/customers_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addCustomersScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new CustomersModel(s.store, s.language, &app);
    QObject::connect(model, &CustomersModel::failed, &app, &AppController::showErrorText);
    // The customers' credit takes a new bill in.
    QObject::connect(&app, &AppController::storeChanged, model, [&app, model] {
        if (app.screen() == QStringLiteral("customers")) model->load();
    });
    setup.registry.add(QStringLiteral("customers"),
                       QStringLiteral("screens/customers/CustomersPage.qml"), model,
                       [model] { model->load(); });
}

}  // namespace quendrix
