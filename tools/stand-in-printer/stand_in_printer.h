// A stand-in receipt printer on loopback for tests and demos: it takes ESC/POS over TCP as
// a network printer's port 9100 does, one connection at a time, one job per connection;
// decodes the raster into a picture, records every other command and answers status
// queries as told (paper out, cover open, or no answers at all), and can stop reading
// part way like a jammed printer. Its methods may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/stand-in-printer/escpos_reader.h"

namespace quendrix::standin {

struct Behaviour {
    bool answersStatus = true;
    bool paperOut = false;
    bool paperLow = false;
    bool coverOpen = false;
    // Reads no further once this many bytes of a job have come in.
    std::size_t stopReadingAfter = std::numeric_limits<std::size_t>::max();
    // The socket's receive buffer; 0 leaves the system's.
    int receiveBufferBytes = 0;
};

struct PrinterJob {
    std::vector<PrinterCommand> commands;
    RasterPicture picture;
    std::vector<std::string> problems;
    std::size_t bytes = 0;
    std::vector<std::string> commandNames() const;
};

// The status byte a printer in `b`'s state answers to DLE EOT n.
int statusAnswer(const Behaviour& b, int n);

// A loopback port that was free a moment ago and has no listener: a printer switched off.
int unusedLoopbackPort();

class StandInPrinter {
  public:
    explicit StandInPrinter(Behaviour behaviour = {});
    ~StandInPrinter();
    StandInPrinter(const StandInPrinter&) = delete;
    StandInPrinter& operator=(const StandInPrinter&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one). False when it cannot.
    bool start(int port = 0);
    int port() const { return m_port; }
    void stop();
    void setBehaviour(const Behaviour& behaviour);

    // Jobs whose connection has ended, oldest first.
    std::vector<PrinterJob> jobs() const;
    bool waitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;

  private:
    void serve();
    void serveConnection(int fd);

    Behaviour m_behaviour;  // guarded by m_mutex
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<PrinterJob> m_jobs;  // guarded by m_mutex
    std::atomic<bool> m_stop{false};
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace quendrix::standin
