// The device-file link: a USB printer (/dev/usb/lp*) or a serial one (/dev/ttyUSB*,
// /dev/ttyACM*) written as a plain file, without blocking, under the write timeout.
#include <string>
#include <system_error>

#include "core/print/printer_error.h"
#include "core/print/printer_port.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quendrix {

#ifdef _WIN32

std::unique_ptr<PrinterPort> openDevicePort(const std::string& path, const PrinterTimeouts&) {
    throw PrinterError(kPrinterNotHere, path);
}

#else

namespace {

using std::chrono::milliseconds;

bool waitFor(int fd, short events, milliseconds timeout) {
    pollfd p{fd, events, 0};
    int n = 0;
    do {
        n = ::poll(&p, 1, static_cast<int>(timeout.count()));
    } while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & events) != 0;
}

class DevicePort : public PrinterPort {
  public:
    DevicePort(int fd, std::string path, bool readable, const PrinterTimeouts& timeouts)
        : m_fd(fd), m_path(std::move(path)), m_readable(readable), m_timeouts(timeouts) {}
    ~DevicePort() override { ::close(m_fd); }

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // A USB printer out of paper or switched off takes nothing: EAGAIN until it
            // recovers, within the write timeout.
            if ((n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) &&
                waitFor(m_fd, POLLOUT, m_timeouts.write))
                continue;
            const int e = n < 0 ? errno : 0;
            throw PrinterError(
                kPrinterStalled,
                e && e != EAGAIN ? m_path + ": " + std::system_category().message(e) : m_path);
        }
    }

    std::string read(std::size_t count, milliseconds timeout) override {
        std::string got;
        if (!m_readable) return got;
        while (got.size() < count && waitFor(m_fd, POLLIN, timeout)) {
            char buffer[64];
            const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    void finish() override {}

  private:
    int m_fd;
    std::string m_path;
    bool m_readable;
    PrinterTimeouts m_timeouts;
};

[[noreturn]] void openFailed(const std::string& path, int e) {
    const std::string detail = path + ": " + std::system_category().message(e);
    if (e == ENOENT || e == ENODEV || e == ENXIO) throw PrinterError(kPrinterNotFound, detail);
    if (e == EACCES || e == EPERM) throw PrinterError(kPrinterNoPermission, detail);
    throw PrinterError(kPrinterUnreachable, detail);
}

}  // namespace

std::unique_ptr<PrinterPort> openDevicePort(const std::string& path,
                                            const PrinterTimeouts& timeouts) {
    // Both ways where the device allows it, for the status answers; else write only.
    const int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    bool readable = true;
    int fd = ::open(path.c_str(), O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EINVAL)) {
        readable = false;
        fd = ::open(path.c_str(), O_WRONLY | flags);
    }
    if (fd < 0) openFailed(path, errno);
    // A serial line in raw mode: no newline translation, no echo; the speed stays as set.
    termios tty{};
    if (::isatty(fd) && ::tcgetattr(fd, &tty) == 0) {
        ::cfmakeraw(&tty);
        tty.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd, TCSANOW, &tty);
    }
    return std::make_unique<DevicePort>(fd, path, readable, timeouts);
}

#endif

}  // namespace quendrix
