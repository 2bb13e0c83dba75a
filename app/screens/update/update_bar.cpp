// The update offer: a bar over every screen, not a screen of its own.
#include "app/screens/update/update_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

void addUpdateBar(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new UpdateModel(s.jobs, s.site, s.platform, &app);
    QObject::connect(model, &UpdateModel::noted, &app, &AppController::showNoteText);
    QObject::connect(model, &UpdateModel::installStarted, &app,
                     [&app] { app.setError(QString()); });
    QObject::connect(model, &UpdateModel::failed, &app, [&app](const std::exception_ptr& error) {
        app.showError([&app, error] { return UpdateModel::failureLine(error, *app.language()); });
    });
    setup.registry.add(QStringLiteral("update"), QString(), model);
}

}  // namespace quendrix
