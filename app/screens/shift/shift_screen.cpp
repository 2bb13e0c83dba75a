// The shift screen (F12).
#include "app/screens/screen_setup.h"
#include "app/screens/shift/shift_model.h"

namespace quendrix {

void addShiftScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    // The controller is the model's parent and deletes it with itself.
    auto* model = new ShiftModel(s.store, s.language, s.receipt, &app);
    QObject::connect(model, &ShiftModel::failed, &app, &AppController::showErrorText);
    // The open shift's figures take a new bill in.
    QObject::connect(&app, &AppController::storeChanged, model, [&app, model] {
        // Other screens' changes need no reread while this page is hidden, since the callback
        // registered below loads the model.
        if (app.screen() == QStringLiteral("shift")) model->load();
    });
    QObject::connect(model, &ShiftModel::noted, &app, [&app](const QString& urdu) {
        // Clears an earlier refusal, so that it does not stay up beside the news of a success.
        app.setError(QString());
        app.showNoteText(urdu);
    });
    setup.registry.add(QStringLiteral("shift"), QStringLiteral("screens/shift/ShiftPage.qml"),
                       model, [model] { model->load(); });
}

}  // namespace quendrix
