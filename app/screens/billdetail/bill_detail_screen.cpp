// A stored bill's details and its return (opened by AppController::openBill).
#include "app/screens/billdetail/bill_detail_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addBillDetailScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new BillDetailModel(s.store, &s.language, &s.receipt, &app);
    QObject::connect(model, &BillDetailModel::failed, &app, &AppController::showErrorText);
    // A return is a new sale: the figures, the pending count and a sync follow it.
    QObject::connect(model, &BillDetailModel::returned, &app, [&app] {
        app.setError(QString());
        app.afterSave();
    });
    setup.registry.add(QStringLiteral("billdetail"),
                       QStringLiteral("screens/billdetail/BillDetailPage.qml"), model);
}

}  // namespace quendrix
