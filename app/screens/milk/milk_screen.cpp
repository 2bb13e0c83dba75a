// The day's milk round.
#include "app/screens/milk/milk_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

// Creates the round's model as a child of the app controller and wires the two together. Day and
// store changes flow in; notes, failures, PDF results and recorded counts flow out to the message
// lines and the status.
void addMilkScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new MilkModel(
        s.store, s.language, &s.receipt, [&app] { return app.screen() == QStringLiteral("milk"); },
        &app);
    QObject::connect(&app, &AppController::dayChanged, model, &MilkModel::followDay);
    QObject::connect(model, &MilkModel::notedText, &app, &AppController::showNoteText);
    QObject::connect(model, &MilkModel::slipSaved, &app, &AppController::showTextWith);
    QObject::connect(model, &MilkModel::failed, &app, &AppController::showFailure);
    // Deliveries and subscriptions pulled from the website show on the round.
    QObject::connect(&app, &AppController::storeChanged, model, [&app, model] {
        if (app.screen() == QStringLiteral("milk")) model->loadRound();
    });
    QObject::connect(model, &MilkModel::housesDelivered, &app, [&app, model](int count) {
        // Handed over as a callable and not as finished text, so the note can be worded again in
        // the language shown later.
        app.showNote([model, count] { return model->deliveredText(count); });
    });
    QObject::connect(model, &MilkModel::recorded, &app, [&app](int count) {
        app.refreshStatus();
        // A count of 0 still refreshes the status but starts no sync, and neither does being
        // offline.
        if (count > 0 && app.online()) app.autoSync();
    });
    setup.registry.add(QStringLiteral("milk"), QStringLiteral("screens/milk/MilkPage.qml"), model,
                       [model] { model->loadRound(); });
}

}  // namespace quendrix
