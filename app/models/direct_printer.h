// Sends jobs straight to the receipt printer, one at a time on the Jobs pool: a slow or
// dead printer never holds the UI thread (every link has its timeouts), and two receipts
// never interleave on one printer. Create and call on the UI thread.
#pragma once

#include <QObject>
#include <deque>
#include <exception>
#include <functional>

#include "core/print/print_job.h"

namespace quendrix {

class Jobs;

class DirectPrinter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

  public:
    // `error` is null on success, else a PrinterError (what failureText shows).
    using Done = std::function<void(std::exception_ptr error, const PrintOutcome& outcome)>;

    explicit DirectPrinter(Jobs& jobs, QObject* parent = nullptr);

    // Queues `job` for the printer that `settings` name; `done` runs on the UI thread.
    // Every failure of the send comes as a PrinterError: one that is not is told as the
    // printer being out of reach, with its words as the detail.
    void send(const PrinterSettings& settings, PrintJob job, Done done);
    // A job is being sent or waits.
    bool busy() const { return m_running || !m_waiting.empty(); }

    // Shorter waits for tests of a printer that stops answering.
    void setTimeouts(const PrinterTimeouts& timeouts) { m_timeouts = timeouts; }

  Q_SIGNALS:
    void busyChanged();
    // The reply to a finished job failed (the next job goes out all the same).
    void failed(std::exception_ptr error);

  private:
    struct Waiting {
        PrinterSettings settings;
        PrintJob job;
        Done done;
    };
    void startNext();
    void finish(const Waiting& job, std::exception_ptr error, const PrintOutcome& outcome);

    Jobs& m_jobs;
    PrinterTimeouts m_timeouts;
    std::deque<Waiting> m_waiting;
    bool m_running = false;
};

}  // namespace quendrix
