// A month's milk bill per house.
#include "app/screens/milkbills/milk_bills_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

// Creates the monthly bills model as a child of the app controller, sends its PDF results,
// refusals and read failures to the controller's message lines, and registers the page with a
// callback that rereads the month's bills.
void addMilkBillsScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new MilkBillsModel(s.store, s.language, s.receipt, &app);
    QObject::connect(model, &MilkBillsModel::slipSaved, &app, &AppController::showTextWith);
    QObject::connect(model, &MilkBillsModel::refused, &app, &AppController::showErrorText);
    QObject::connect(model, &MilkBillsModel::readFailed, &app, &AppController::showFailure);
    setup.registry.add(QStringLiteral("milkbills"),
                       QStringLiteral("screens/milkbills/MilkBillsPage.qml"), model,
                       [model] { model->load(); });
}

}  // namespace quendrix
