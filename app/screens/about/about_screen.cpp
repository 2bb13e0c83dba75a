// "About this device", opened from the home screen's settings.
#include "app/screens/about/about_model.h"
#include "app/screens/screen_setup.h"
#include "core/build_config.h"

namespace quendrix {

void addAboutScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    auto* model = new AboutModel(QString::fromUtf8(build::kVersion), app.config().dataDir, &app);
    const auto device = [&app, model] { model->setDevice(app.deviceName(), app.businessName()); };
    device();
    // The link changes both names, the language the shop's.
    QObject::connect(&app, &AppController::businessNameChanged, model, device);
    setup.registry.add(QStringLiteral("about"), QStringLiteral("screens/about/AboutPage.qml"),
                       model);
}

}  // namespace quendrix
