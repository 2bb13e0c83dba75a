#include "app/models/direct_printer.h"

#include "app/controller/app_controller.h"
#include "app/controller/jobs.h"
#include "core/print/printer_error.h"

namespace quendrix {
namespace {

// A printer's failure as the user reads it: the text in the chosen language, then what
// the system said, as it is.
QString failureMessage(AppController& app, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PrinterError& e) {
        QString message = app.tr(QString::fromStdString(e.text()));
        // The address and the system's words stay left to right inside an Urdu sentence.
        if (!e.detail().empty())
            message += QStringLiteral(" \u202a(") + QString::fromStdString(e.detail()) +
                       QStringLiteral(")\u202c");
        return message;
    } catch (const std::exception& e) {
        return app.tr(QString::fromUtf8(kPrinterUnreachable)) + QStringLiteral(" \u202a(") +
               QString::fromUtf8(e.what()) + QStringLiteral(")\u202c");
    } catch (...) {
        return app.tr(QString::fromUtf8(kPrinterUnreachable));
    }
}

}  // namespace

DirectPrinter::DirectPrinter(AppController& app, QObject* parent) : QObject(parent), m_app(app) {}

void DirectPrinter::send(const PrinterSettings& settings, PrintJob job, Done done) {
    m_waiting.push_back({settings, std::move(job), std::move(done)});
    Q_EMIT busyChanged();
    if (!m_running) startNext();
}

void DirectPrinter::startNext() {
    if (m_waiting.empty()) {
        Q_EMIT busyChanged();
        return;
    }
    m_running = true;
    auto next = std::make_shared<Waiting>(std::move(m_waiting.front()));
    m_waiting.pop_front();
    const PrinterTimeouts timeouts = m_timeouts;
    m_app.jobs()->run(
        this, [next, timeouts] { return sendPrintJob(next->settings, next->job, timeouts); },
        [this, next](PrintOutcome outcome) { finish(*next, QString(), outcome); },
        [this, next](std::exception_ptr error) {
            finish(*next, failureMessage(m_app, error), PrintOutcome{});
        });
}

void DirectPrinter::finish(const Waiting& job, const QString& message,
                           const PrintOutcome& outcome) {
    m_running = false;
    // The next job goes out whatever the caller's reply does.
    try {
        if (job.done) job.done(message, outcome);
    } catch (const std::exception& e) {
        m_app.setError(QString::fromUtf8(e.what()));
    }
    startNext();
}

}  // namespace quendrix
