// Printing from the Windows build, run for real under Wine: ESC/POS jobs to a network
// printer over Winsock (a listener in this program stands in for the printer), the
// spooler's answer for a queue that does not exist, and the kinds Windows offers.
// A small harness of its own: GoogleTest is not cross-built here.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "core/platform/windows/raw_printer.h"
#include "core/print/escpos.h"
#include "core/print/print_job.h"
#include "core/print/printer_choices.h"
#include "core/print/printer_error.h"
#include "tests/windows/win_check.h"

namespace {

using quendrix::wincheck::check;

// A printer on 127.0.0.1 that takes one connection, keeps every byte and, when told to,
// answers each DLE EOT with "ready".
class LoopbackPrinter {
  public:
    // Binds to port 0, so the system picks a free port, and getsockname reads back which one. The
    // socket listens before the thread starts, so a client may connect as soon as the constructor
    // returns, even if accept has not been reached.
    explicit LoopbackPrinter(bool answers) : m_answers(answers) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listener, 1);
        int len = sizeof addr;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // Closing the listener makes a waiting accept fail, which ends the thread when nobody ever
    // connected; without it the join would wait forever. After received() the thread is already
    // joined, hence the test.
    ~LoopbackPrinter() {
        closesocket(m_listener);
        if (m_thread.joinable()) m_thread.join();
    }
    int port() const { return m_port; }
    // Everything received, once the till has closed the connection.
    std::string received() {
        // The thread fills m_received without a lock, so it may be read only after the join. The
        // join waits until the sender closes its connection.
        if (m_thread.joinable()) m_thread.join();
        return m_received;
    }

  private:
    void serve() {
        SOCKET c = accept(m_listener, nullptr, nullptr);
        if (c == INVALID_SOCKET) return;
        char buffer[4096];
        // Kept across reads, so a query split between two of them is still found. If the data ends
        // in 0x10 0x04, the scan stops at the 0x10 until a third byte arrives.
        std::size_t scanned = 0;
        while (true) {
            const int n = recv(c, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            m_received.append(buffer, static_cast<std::size_t>(n));
            // Answer the status queries found so far (not inside raster data: the test
            // pictures hold no DLE EOT bytes).
            for (; scanned + 3 <= m_received.size(); ++scanned) {
                if (m_answers && m_received[scanned] == 0x10 && m_received[scanned + 1] == 0x04) {
                    const char ready = 0x12;
                    send(c, &ready, 1, 0);
                    // Together with the loop's own step this moves past all three bytes of the
                    // query, so each query gets one answer.
                    scanned += 2;
                }
            }
        }
        closesocket(c);
    }

    bool m_answers;
    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::thread m_thread;
    std::string m_received;
};

// Blackens rows 0, 4, 8 and so on across the full width: a height of 600 gives 150 black rows, a
// height of 10 gives rows 0, 4 and 8.
quendrix::MonoBitmap stripes(int width, int height) {
    quendrix::MonoBitmap picture(width, height);
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; ++x) picture.setBlack(x, y);
    return picture;
}

quendrix::PrinterSettings network(int port) {
    quendrix::PrinterSettings s;
    s.kind = quendrix::PrinterKind::Network;
    s.address = "127.0.0.1:" + std::to_string(port);
    return s;
}

// The status wait is the shortest, since the silent printer leaves its queries unanswered and the
// test should not take long over that.
quendrix::PrinterTimeouts quick() {
    quendrix::PrinterTimeouts t;
    t.connect = std::chrono::milliseconds(3000);
    t.write = std::chrono::milliseconds(2000);
    t.status = std::chrono::milliseconds(300);
    return t;
}

// Turns the outcome into a text to compare. When nothing is thrown the result is "no failure", so
// a check for a certain error fails plainly. Exceptions other than PrinterError pass through to
// the caller.
std::string failureText(const std::function<void()>& run) {
    try {
        run();
    } catch (const quendrix::PrinterError& e) {
        return e.text();
    }
    return "no failure";
}

void testNetworkPrinterGetsTheJob() {
    using namespace quendrix;
    LoopbackPrinter printer(true);
    const PrintJob job{true, stripes(576, 600)};
    const PrintOutcome outcome = sendPrintJob(network(printer.port()), job, quick());
    check(outcome.statusKnown, "the printer's status answers are read");
    // Two status queries go ahead of the job and one follows it, which here is answered too.
    const std::string expected = escpos::statusQuery(2) + escpos::statusQuery(4) +
                                 printJobBytes(job) + escpos::statusQuery(2);
    check(printer.received() == expected, "the printer receives the job byte for byte");
}

void testSilentNetworkPrinterGetsTheJob() {
    using namespace quendrix;
    LoopbackPrinter printer(false);
    const PrintJob job{false, stripes(384, 100)};
    const PrintOutcome outcome = sendPrintJob(network(printer.port()), job, quick());
    check(!outcome.statusKnown, "a printer that never answers is not known");
    // No query follows the job this time: the first two got no answer, so the expected bytes end
    // with the picture.
    const std::string expected =
        escpos::statusQuery(2) + escpos::statusQuery(4) + printJobBytes(job);
    check(printer.received() == expected, "a silent printer still receives the whole job");
}

void testClosedPortIsUnreachable() {
    using namespace quendrix;
    int port = 0;
    {
        // Borrows a port the system just gave out. The printer is destroyed at the end of this
        // block, before the port is used, so the connection should find nobody listening.
        LoopbackPrinter gone(false);
        port = gone.port();
    }
    check(failureText([&] {
              sendPrintJob(network(port), PrintJob{true, {}}, quick());
          }) == kPrinterUnreachable,
          "a closed port is told as unreachable");
}

void testUnknownQueueIsNotFound() {
    using namespace quendrix;
    PrinterSettings s;
    s.kind = PrinterKind::Queue;
    s.address = "No Such Receipt Printer 4711";
    check(failureText([&] {
              sendPrintJob(s, PrintJob{true, stripes(576, 10)}, quick());
          }) == kPrinterNotFound,
          "an unknown print queue is told as not found");
    // Goes below sendPrintJob to the raw call, to see the spooler's own error code as well as the
    // text made for the user.
    try {
        win::printRaw(s.address, "Velmora", "x");
        check(false, "printRaw to an unknown queue fails");
    } catch (const std::system_error& e) {
        check(e.code().value() == ERROR_INVALID_PRINTER_NAME,
              "the spooler's code for an unknown queue: " + std::to_string(e.code().value()));
    }
}

void testKindsOfWindows() {
    using namespace quendrix;
    const auto kinds = availablePrinterKinds();
    // The size is tested first, so kinds[2] is read only when there is a third entry.
    check(kinds.size() == 3 && kinds[2] == PrinterKind::Queue, "Windows offers print queues");
    PrinterSettings device;
    device.kind = PrinterKind::Device;
    device.address = "/dev/usb/lp0";
    // Only the settings check runs here; no device is opened, so the refusal must come from the
    // kind itself.
    check(failureText([&] { checkedPrinterSettings(device); }) == kPrinterNotHere,
          "device files are not offered on Windows");
    // The queues may be none (Wine often has no printers); listing them must not fail.
    const auto queues = printerChoices(PrinterKind::Queue);
    std::printf("print queues here: %zu\n", queues.size());
    check(printerChoices(PrinterKind::Network).empty(), "the network has no list");
}

}  // namespace

int main() {
    return quendrix::wincheck::runAll(
        {{"network printer", testNetworkPrinterGetsTheJob},
         {"silent network printer", testSilentNetworkPrinterGetsTheJob},
         {"closed port", testClosedPortIsUnreachable},
         {"unknown queue", testUnknownQueueIsNotFound},
         {"kinds", testKindsOfWindows}});
}
