// The shift screen (F12).
#include "app/screens/shift/shift_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addShiftScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new ShiftModel(s.store, s.language, s.receipt, &app);
    QObject::connect(model, &ShiftModel::failed, &app, &AppController::showErrorText);
    QObject::connect(model, &ShiftModel::noted, &app, [&app](const QString& urdu) {
        app.setError(QString());
        app.showNoteText(urdu);
    });
    setup.registry.add(QStringLiteral("shift"), QStringLiteral("screens/shift/ShiftPage.qml"), model,
                       [model] { model->load(); });
}

}  // namespace quendrix
