/*
 * Queues print jobs and sends them through the Jobs pool. send adds to m_waiting, startNext moves
 * the front job out and runs it, and finish gives the result to the caller before asking for the
 * next.
 */
#include "app/models/direct_printer.h"

#include "app/controller/jobs.h"
#include "core/print/printer_error.h"

namespace quendrix {
namespace {

// The send, its every failure a PrinterError, so the one failure text tells it as a printer's.
PrintOutcome sendAsPrinterJob(const PrinterSettings& settings, const PrintJob& job,
                              const PrinterTimeouts& timeouts) {
    // PrinterError is caught first so that it passes unchanged; the later handlers would turn it
    // into kPrinterUnreachable.
    try {
        return sendPrintJob(settings, job, timeouts);
    } catch (const PrinterError&) {
        throw;
    } catch (const std::exception& e) {
        throw PrinterError(kPrinterUnreachable, e.what());
    } catch (...) {
        throw PrinterError(kPrinterUnreachable);
    }
}

}  // namespace

DirectPrinter::DirectPrinter(Jobs& jobs, QObject* parent) : QObject(parent), m_jobs(jobs) {}

void DirectPrinter::send(const PrinterSettings& settings, PrintJob job, Done done) {
    m_waiting.push_back({settings, std::move(job), std::move(done)});
    Q_EMIT busyChanged();
    if (!m_running) startNext();
}

void DirectPrinter::startNext() {
    if (m_waiting.empty()) {
        // The last job has ended, so busy() now reads false.
        Q_EMIT busyChanged();
        return;
    }
    m_running = true;
    // Shared by the three callbacks, so the job lives until the last of them is gone.
    auto next = std::make_shared<Waiting>(std::move(m_waiting.front()));
    m_waiting.pop_front();
    // Copied on the UI thread, so the worker never reads m_timeouts while setTimeouts changes it.
    const PrinterTimeouts timeouts = m_timeouts;
    m_jobs.run(
        this, [next, timeouts] { return sendAsPrinterJob(next->settings, next->job, timeouts); },
        [this, next](PrintOutcome outcome) { finish(*next, nullptr, outcome); },
        [this, next](std::exception_ptr error) {
            finish(*next, std::move(error), PrintOutcome{});
        });
}

void DirectPrinter::finish(const Waiting& job, std::exception_ptr error,
                           const PrintOutcome& outcome) {
    m_running = false;
    // The next job goes out whatever the caller's reply does.
    try {
        if (job.done) job.done(std::move(error), outcome);
    } catch (...) {
        Q_EMIT failed(std::current_exception());
    }
    startNext();
}

}  // namespace quendrix
