// The setup screen: signing in or pairing, then the link stored.
#include "app/models/till_model.h"
#include "app/screens/screen_setup.h"
#include "app/screens/setup/setup_model.h"

namespace quendrix {

// Joins the setup model to the controller in both directions: the model's signals drive the error
// line, the address, the link and the shown screen, and the controller reports back when a sync
// ends.
void addSetupScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new SetupModel(s.store, s.language, s.jobs, s.preferences, s.site, s.sync,
                                 s.platform, &app);
    QObject::connect(model, &SetupModel::started, &app, [&app] { app.setError(QString()); });
    QObject::connect(model, &SetupModel::refused, &app, &AppController::showErrorText);
    // Passes a function instead of a finished text, so the message can be made anew in another
    // language. The exception pointer is copied into it and keeps the error alive.
    QObject::connect(model, &SetupModel::failed, &app, [&app, model](const std::exception_ptr& e) {
        app.showError([model, e] { return model->failureMessage(e); });
    });
    QObject::connect(model, &SetupModel::addressChosen, &app, &AppController::setApiBase);
    QObject::connect(model, &SetupModel::requestEnded, &app, &AppController::noteRequestEnded);
    QObject::connect(model, &SetupModel::linkStored, &app, [&app](bool anotherBusiness) {
        if (anotherBusiness) app.till()->forgetBills();
        app.reloadLink();
    });
    QObject::connect(model, &SetupModel::leftSetup, &app,
                     [&app] { app.setScreen(QStringLiteral("home")); });
    // Without this, the wait after a stored link would not end, and the model would stay in its
    // linking state and turn down further attempts.
    QObject::connect(&app, &AppController::syncFinished, model, &SetupModel::syncEnded);
    setup.registry.add(QStringLiteral("setup"), QStringLiteral("screens/setup/SetupPage.qml"),
                       model);
}

}  // namespace quendrix
