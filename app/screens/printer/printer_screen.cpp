// The receipt printer's settings screen.
#include "app/screens/printer/printer_model.h"
#include "app/screens/screen_setup.h"

namespace quendrix {

// The model becomes a child of the controller, which deletes it with itself; the entry action
// keeps a plain pointer and relies on that.
void addPrinterScreen(ScreenSetup& setup) {
    AppController& app = setup.app;
    const ScreenServices& s = setup.services;
    auto* model = new PrinterModel(s.preferences, s.language, s.receipt, &app);
    QObject::connect(model, &PrinterModel::started, &app, [&app] {
        app.setError(QString());
        app.setNote(QString());
    });
    QObject::connect(model, &PrinterModel::noted, &app, &AppController::showNoteText);
    QObject::connect(model, &PrinterModel::failed, &app, &AppController::showErrorText);
    // A test that went well leaves the note standing. After a failure the note is emptied first,
    // so that it doesn't stay beside an error that contradicts it.
    QObject::connect(model, &PrinterModel::testFinished, &app, [&app](std::exception_ptr error) {
        if (!error) return;
        app.setNote(QString());
        app.showFailure(error);  // made again after a language switch
    });
    setup.registry.add(QStringLiteral("printer"), QStringLiteral("screens/printer/PrinterPage.qml"),
                       model, [model] { model->load(); });
}

}  // namespace quendrix
