// Which link a printer setting opens: only a direct kind this computer has, else a clear
// refusal before anything is sent.
#include "core/print/printer_port.h"

#include <gtest/gtest.h>

#include "core/print/printer_error.h"

namespace quendrix {
namespace {

// Each row must fail with its own message: an address that cannot be read is told apart from a
// device that is missing and from a kind this computer does not have. The queue row is compiled
// only outside Windows, where that kind has no link.
TEST(PrinterPort, ASettingWithoutALinkHereIsRefusedWithItsReason) {
    const struct {
        const char* what;
        PrinterKind kind;
        std::string address;
        const char* text;
    } cases[] = {
        {"the print dialog is no link", PrinterKind::Dialog, "", kPrinterNotHere},
        {"a network address with a scheme", PrinterKind::Network, "http://10.0.0.5",
         kPrinterBadAddress},
        {"a port outside 1-65535", PrinterKind::Network, "10.0.0.5:70000", kPrinterBadAddress},
        {"a device file that is not there", PrinterKind::Device, "/nonexistent/usb/lp9",
         kPrinterNotFound},
#ifndef _WIN32
        {"a Windows queue elsewhere", PrinterKind::Queue, "EPSON TM-T20", kPrinterNotHere},
#endif
    };
    const PrinterTimeouts timeouts{std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                                   std::chrono::milliseconds(50)};
    for (const auto& c : cases) {
        PrinterSettings settings;
        settings.kind = c.kind;
        settings.address = c.address;
        try {
            // The result is dropped on purpose: opening alone must throw. ADD_FAILURE records a
            // row that opened and lets the remaining rows run, where FAIL would leave the test.
            openPrinterPort(settings, timeouts);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.text(), c.text) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace quendrix
