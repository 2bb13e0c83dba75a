// Sends jobs straight to the receipt printer, one at a time on the Jobs pool: a slow or
// dead printer never holds the UI thread (every link has its timeouts), and two receipts
// never interleave on one printer. Create and call on the UI thread.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>

#include "core/print/print_job.h"

namespace quendrix {

class AppController;

class DirectPrinter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

  public:
    // `message` is empty on success, else the failure as the user reads it.
    using Done = std::function<void(const QString& message, const PrintOutcome& outcome)>;

    explicit DirectPrinter(AppController& app, QObject* parent = nullptr);

    // Queues `job` for the printer that `settings` name; `done` runs on the UI thread.
    void send(const PrinterSettings& settings, PrintJob job, Done done);
    // A job is being sent or waits.
    bool busy() const { return m_running || !m_waiting.empty(); }

    // Shorter waits for tests of a printer that stops answering.
    void setTimeouts(const PrinterTimeouts& timeouts) { m_timeouts = timeouts; }

  Q_SIGNALS:
    void busyChanged();

  private:
    struct Waiting {
        PrinterSettings settings;
        PrintJob job;
        Done done;
    };
    void startNext();
    void finish(const Waiting& job, const QString& message, const PrintOutcome& outcome);

    AppController& m_app;
    PrinterTimeouts m_timeouts;
    std::deque<Waiting> m_waiting;
    bool m_running = false;
};

}  // namespace quendrix
