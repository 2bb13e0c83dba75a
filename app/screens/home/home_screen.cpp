// The home screen and the website panel it opens.
#include "app/screens/home/home_model.h"
#include "app/screens/home/panel_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

// Builds the home and panel models as children of the app and wires them to it. The home model
// does not know the controller: the status goes in through one function, and requests and errors
// come back as signals.
void addHomeScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    // The linked server is given as a function, so the panel asks for it at each check; a copied
    // address would go stale when the link changes.
    auto* panel = new PanelModel(
        {app.config().developmentBuild, app.config().websiteUrl, [&app] { return app.server(); }},
        &app);
    auto* home = new HomeModel(s.jobs, s.language, s.receipt, *panel, s.site, &app);
    const auto status = [&app, home] {
        home->setStatus({app.now(), app.pendingCount(), app.lastSyncAt(), app.businessName(),
                         app.deviceName()});
    };
    // Run once by hand, as the connections below report only later changes.
    status();
    QObject::connect(&app, &AppController::nowChanged, home, status);
    QObject::connect(&app, &AppController::statusChanged, home, status);
    QObject::connect(&app, &AppController::linkChanged, home, status);
    QObject::connect(&app, &AppController::businessNameChanged, home, status);
    // Today's figures, the week and the greeting belong to the new day.
    QObject::connect(&app, &AppController::dayChanged, home, &HomeModel::refreshHome);
    QObject::connect(home, &HomeModel::clockRead, &app, &AppController::setNow);
    QObject::connect(home, &HomeModel::openingStarted, &app, [&app] { app.setError(QString()); });
    QObject::connect(home, &HomeModel::refused, &app, &AppController::showErrorText);
    QObject::connect(home, &HomeModel::failed, &app, &AppController::showFailure);
    QObject::connect(home, &HomeModel::requestEnded, &app, &AppController::noteRequestEnded);
    QObject::connect(panel, &PanelModel::closed, &app, [&app, home] {
        // The mark is cleared before the sync starts, so the next panel page can be opened without
        // waiting for it.
        home->panelClosed();
        app.autoSync();
    });
    setup.registry.add(QStringLiteral("home"), QStringLiteral("screens/home/HomePage.qml"), home,
                       [home] { home->refreshHome(); });
    setup.registry.add(QStringLiteral("panel"), QString(), panel);
}

}  // namespace quendrix
