/*
 * Runs a small TCP server on one background thread and keeps what each connection sent as a job.
 * start() binds the socket and launches serve(), which accepts a connection, sees it through in
 * serveConnection() and only then accepts the next. An EscposReader decodes the bytes, and its
 * status callback consults the current behaviour. The mutex guards the behaviour and the finished
 * jobs, which callers read as copies; the condition variable wakes those waiting for a job. The
 * loops poll in short ticks so that stop() is noticed.
 */
#include "tools/stand-in-printer/stand_in_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quendrix::standin {
namespace {

constexpr int kTickMs = 20;

void sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a peer that has gone show up as an error here instead of a SIGPIPE,
        // which would end the process by default.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::vector<std::string> PrinterJob::commandNames() const {
    std::vector<std::string> names;
    for (const auto& c : commands) names.push_back(c.name);
    return names;
}

// Starts from 0x12 and adds bits for the query number. With paper out, n = 1 gives 0x1a, n = 2
// gives 0x72 and n = 4 gives 0x7e; with paper merely low, n = 4 gives 0x1e. Any other n gets plain
// 0x12.
int statusAnswer(const Behaviour& b, int n) {
    int answer = 0x12;
    const bool stopped = b.paperOut || b.coverOpen;
    if (n == 1 && stopped) answer |= 0x08;
    if (n == 2) {
        if (b.coverOpen) answer |= 0x04;
        if (b.paperOut) answer |= 0x20;
        if (stopped) answer |= 0x40;
    }
    if (n == 4) {
        if (b.paperOut) answer |= 0x60;
        if (b.paperLow || b.paperOut) answer |= 0x0c;
    }
    return answer;
}

int unusedLoopbackPort() {
    StandInPrinter gone;
    gone.start();
    // The port number is copied out before the destructor closes the listener. Nothing reserves
    // the port afterwards.
    return gone.port();
}

StandInPrinter::StandInPrinter(Behaviour behaviour) : m_behaviour(behaviour) {}

StandInPrinter::~StandInPrinter() { stop(); }

bool StandInPrinter::start(int port) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return false;
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (m_behaviour.receiveBufferBytes > 0) {
        // Set before listen(): accepted sockets take it, and the window follows it.
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &m_behaviour.receiveBufferBytes,
                     sizeof m_behaviour.receiveBufferBytes);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listener, 4) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    // Asks the socket for its address, since with port 0 the real number is known only after
    // bind().
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Cleared before the thread starts, or serve() would return at once after an earlier stop().
    m_stop = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void StandInPrinter::stop() {
    m_stop = true;
    // The thread polls m_listener, so it must have ended before the descriptor is closed.
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
}

void StandInPrinter::setBehaviour(const Behaviour& behaviour) {
    std::lock_guard lock(m_mutex);
    m_behaviour = behaviour;
}

std::vector<PrinterJob> StandInPrinter::jobs() const {
    std::lock_guard lock(m_mutex);
    return m_jobs;
}

bool StandInPrinter::waitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // `count` is the total since construction, as jobs are never removed; on timeout the result
    // still tells whether that many are there.
    return m_changed.wait_for(lock, timeout, [&] { return m_jobs.size() >= count; });
}

void StandInPrinter::serve() {
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, kTickMs) <= 0) continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serveConnection(fd);
        ::close(fd);
    }
}

void StandInPrinter::serveConnection(int fd) {
    EscposReader reader;
    PrinterJob job;
    // Takes the mutex itself, so reader.feed() must be called without holding it.
    reader.statusAnswer = [this](int n) -> int {
        std::lock_guard lock(m_mutex);
        return m_behaviour.answersStatus ? statusAnswer(m_behaviour, n) : -1;
    };
    while (!m_stop) {
        std::size_t limit = 0;
        {
            std::lock_guard lock(m_mutex);
            // Read afresh on each turn, so setBehaviour() can halt or resume reading in the middle
            // of a job.
            limit = m_behaviour.stopReadingAfter;
        }
        const bool reading = job.bytes < limit;
        // Once halted, only the peer's hang-up is awaited: with POLLIN the unread bytes would make
        // poll() return at once, over and over.
        pollfd p{fd, static_cast<short>(reading ? POLLIN : POLLRDHUP), 0};
        if (::poll(&p, 1, kTickMs) <= 0) continue;
        if (!reading) {
            if (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) break;
            continue;
        }
        char buffer[4096];
        // Never reads past the limit: with 5000, a full first read of 4096 leaves at most 904 for
        // the next.
        const std::size_t want = std::min(sizeof buffer, limit - job.bytes);
        const ssize_t n = ::recv(fd, buffer, want, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        job.bytes += static_cast<std::size_t>(n);
        sendAll(fd, reader.feed(std::string_view(buffer, static_cast<std::size_t>(n))));
    }
    // Reached after a close, an error or stop() alike, so every connection leaves a job, even one
    // that sent nothing.
    reader.finish();
    job.commands = reader.commands();
    job.picture = reader.picture();
    job.problems = reader.problems();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

}  // namespace quendrix::standin
