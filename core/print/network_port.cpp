// The network printer link: one TCP connection per job, with timeouts on connecting,
// on every write and on the end of the job. POSIX sockets, or Winsock on Windows.
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

#include "core/print/printer_error.h"
#include "core/print/printer_port.h"

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on
#else
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quendrix {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Small enough that a printer which stops reading shows it within the write timeout.
constexpr int kSendBufferBytes = 16 * 1024;

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
int lastError() { return WSAGetLastError(); }
bool inProgress(int e) { return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS; }
bool interrupted(int e) { return e == WSAEINTR; }
void closeSocket(Socket s) { closesocket(s); }
void setNonBlocking(Socket s) {
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}
constexpr int kSendFlags = 0;
std::string errorText(int e) { return "Winsock error " + std::to_string(e); }

struct WinsockStart {
    WinsockStart() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};
// The local static runs WSAStartup on the first call only, however many jobs open a link; threads
// that arrive together wait for it to finish.
void startSockets() { static WinsockStart start; }

// select() rather than WSAPoll: older Windows miss a failed connect in WSAPoll.
enum class Ready { Yes, No, Failed };
Ready wait(Socket s, bool forWrite, milliseconds timeout) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval tv{static_cast<long>(timeout.count() / 1000),
               static_cast<long>((timeout.count() % 1000) * 1000)};
    // Winsock ignores the first argument. A refused connect shows up in the failed set, so that
    // set is looked at before the ready count.
    const int n = select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, &tv);
    if (n < 0 || FD_ISSET(s, &failed)) return Ready::Failed;
    return n == 0 ? Ready::No : Ready::Yes;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
int lastError() { return errno; }
bool inProgress(int e) { return e == EINPROGRESS || e == EAGAIN || e == EWOULDBLOCK; }
bool interrupted(int e) { return e == EINTR; }
void closeSocket(Socket s) { ::close(s); }
void setNonBlocking(Socket s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK); }
// Without MSG_NOSIGNAL a send to a link the printer has closed raises SIGPIPE, which ends the
// process by default; with it send() returns -1 and write() throws.
constexpr int kSendFlags = MSG_NOSIGNAL;
std::string errorText(int e) { return std::system_category().message(e); }
void startSockets() {}

enum class Ready { Yes, No, Failed };
Ready wait(Socket s, bool forWrite, milliseconds timeout) {
    pollfd p{s, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    int n = 0;
    do {
        n = ::poll(&p, 1, static_cast<int>(timeout.count()));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Ready::Failed;
    if (n == 0) return Ready::No;
    // A closed or reset peer still lets a read run, to see the end or the error.
    if ((p.revents & (POLLERR | POLLNVAL)) || (forWrite && (p.revents & POLLHUP)))
        return Ready::Failed;
    return Ready::Yes;
}
#endif

// Never negative: poll() takes a negative timeout as waiting without end. Past the deadline it
// gives 0, so the socket is still looked at once without blocking.
milliseconds left(Clock::time_point deadline) {
    const auto rest = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    return rest.count() > 0 ? rest : milliseconds(0);
}

// Owns a connected, non-blocking socket and closes it in the destructor. write() and finish() turn
// trouble into kPrinterStalled, while read() just returns what it has, leaving the caller to judge
// a short answer.
class NetworkPort : public PrinterPort {
  public:
    NetworkPort(Socket socket, std::string where, const PrinterTimeouts& timeouts)
        : m_socket(socket), m_where(std::move(where)), m_timeouts(timeouts) {}
    ~NetworkPort() override { closeSocket(m_socket); }

    // Sends first and waits only when the socket buffer is full. The write timeout covers one
    // wait, not the job: each time the buffer fills again a fresh one starts, so a slow printer
    // that keeps reading can take longer than 8 s in total.
    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // Winsock takes the length as an int, so one send() is capped at 1 MiB; the loop sends
            // the remainder.
            const auto chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
            const auto sent = ::send(m_socket, bytes.data(), chunk, kSendFlags);
            if (sent > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            const int e = lastError();
            if (sent < 0 && interrupted(e)) continue;
            if (sent < 0 && inProgress(e)) {
                // Nothing taken: the printer gets the write timeout to make room.
                const Ready r = wait(m_socket, true, m_timeouts.write);
                if (r == Ready::Yes) continue;
                throw PrinterError(kPrinterStalled,
                                   r == Ready::No ? m_where : m_where + ": " + errorText(e));
            }
            throw PrinterError(kPrinterStalled, m_where + ": " + errorText(e));
        }
    }

    // One deadline covers all the pieces of an answer. A timeout of 0 still takes bytes that have
    // already arrived, which is how askStatus clears old answers.
    std::string read(std::size_t count, milliseconds timeout) override {
        std::string got;
        const auto deadline = Clock::now() + timeout;
        while (got.size() < count) {
            if (wait(m_socket, false, left(deadline)) != Ready::Yes) break;
            char buffer[64];
            // Asks for no more than is still missing: with count 2 and 1 byte in hand it asks for
            // 1, and anything later stays in the socket for the next read.
            const auto want = static_cast<int>(std::min(sizeof buffer, count - got.size()));
            const auto n = ::recv(m_socket, buffer, want, 0);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (interrupted(lastError()) || inProgress(lastError()))) continue;
            break;  // the printer closed its side, or the link broke
        }
        return got;
    }

    void finish() override {
#ifndef _WIN32
        // Bytes still unacknowledged: a printer that stopped reading leaves them here.
        const auto deadline = Clock::now() + m_timeouts.write;
        // Looks every 5 ms until the kernel's count of unacknowledged bytes reaches 0. This
        // deadline is fixed, unlike the wait in write(), which starts anew. Closing the sending
        // side comes after the loop, so a stalled printer throws before it.
        while (true) {
            int unsent = 0;
            if (::ioctl(m_socket, SIOCOUTQ, &unsent) != 0 || unsent == 0) break;
            if (Clock::now() >= deadline) throw PrinterError(kPrinterStalled, m_where);
            ::usleep(5000);
        }
        ::shutdown(m_socket, SHUT_WR);
#else
        ::shutdown(m_socket, SD_SEND);
#endif
    }

  private:
    Socket m_socket;
    std::string m_where;
    PrinterTimeouts m_timeouts;
};

// Connects to one resolved address within the time left; the socket, or kNoSocket with
// `error` set.
Socket connectTo(const addrinfo& a, Clock::time_point deadline, int& error) {
    Socket s = ::socket(a.ai_family, a.ai_socktype, a.ai_protocol);
    if (s == kNoSocket) {
        error = lastError();
        return kNoSocket;
    }
    const int size = kSendBufferBytes;
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
    // The status queries are a few bytes each and wait for their answer: no Nagle delay.
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Must come before connect(): a blocking connect would run on the system's own timeout instead
    // of the deadline.
    setNonBlocking(s);
    if (::connect(s, a.ai_addr, static_cast<int>(a.ai_addrlen)) == 0) return s;
    error = lastError();
    if (!inProgress(error)) {
        closeSocket(s);
        return kNoSocket;
    }
    const Ready r = wait(s, true, left(deadline));
    // A refused connection can also end the wait, so being writable is not enough; SO_ERROR tells
    // whether the connect succeeded.
    int soError = 0;
    socklen_t len = sizeof soError;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
    if (r == Ready::Yes && soError == 0) return s;
    // A plain timeout leaves 0 here, replacing the in-progress code from connect(), so the caller
    // reports the address alone.
    error = soError != 0 ? soError : 0;
    closeSocket(s);
    return kNoSocket;
}

}  // namespace

std::unique_ptr<PrinterPort> openNetworkPort(const NetworkAddress& address,
                                             const PrinterTimeouts& timeouts) {
    startSockets();
    // A colon in the host marks an IPv6 address; brackets keep it apart from the port, as in
    // [fe80::1]:9100.
    const bool v6 = address.host.find(':') != std::string::npos;
    const std::string where =
        (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        throw PrinterError(kPrinterNotFound, address.host);
    // Starts after the name lookup, which it does not limit. The addresses found share it: if the
    // first uses 2000 of 3000 ms, the second has 1000 left.
    const auto deadline = Clock::now() + timeouts.connect;
    int error = 0;
    Socket s = kNoSocket;
    for (const addrinfo* a = found; a && s == kNoSocket; a = a->ai_next)
        s = connectTo(*a, deadline, error);
    ::freeaddrinfo(found);
    if (s == kNoSocket)
        throw PrinterError(kPrinterUnreachable, error ? where + ": " + errorText(error) : where);
    return std::make_unique<NetworkPort>(s, where, timeouts);
}

}  // namespace quendrix
