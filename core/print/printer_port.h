// A link to a receipt printer: bytes out and, where the link carries them, the printer's
// status answers back. Network (TCP, port 9100), a device file (USB or serial printer
// outside Windows) or a Windows print queue fed RAW through the spooler. One job on one
// thread: open, send, let go; never shared between threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/print/printer_settings.h"

namespace quendrix {

struct PrinterTimeouts {
    std::chrono::milliseconds connect{3000};
    // A printer that takes nothing for this long has stopped reading.
    std::chrono::milliseconds write{8000};
    // How long a printer may take to answer a status query before it counts as one that
    // does not answer.
    std::chrono::milliseconds status{500};
};

class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // Writes all of `bytes`. Throws PrinterError (kPrinterStalled) when the printer takes
    // nothing for the write timeout or drops the link.
    virtual void write(std::string_view bytes) = 0;
    // Up to `count` bytes that the printer sends back within `timeout`: fewer, or none,
    // when it says nothing (a link without a way back always returns none).
    virtual std::string read(std::size_t count, std::chrono::milliseconds timeout) = 0;
    // Returns once everything written has left this computer (network: the printer has
    // acknowledged it; queue: the spooler has the document). Throws PrinterError.
    virtual void finish() = 0;
};

// Opens the link that `settings` name (a direct kind, already checked). Throws
// PrinterError: kPrinterUnreachable, kPrinterNotFound, kPrinterNoPermission,
// kPrinterNotHere, kPrinterBadAddress.
std::unique_ptr<PrinterPort> openPrinterPort(const PrinterSettings& settings,
                                             const PrinterTimeouts& timeouts);

// The links of each kind, made by openPrinterPort.
std::unique_ptr<PrinterPort> openNetworkPort(const NetworkAddress& address,
                                             const PrinterTimeouts& timeouts);
std::unique_ptr<PrinterPort> openDevicePort(const std::string& path,
                                            const PrinterTimeouts& timeouts);
std::unique_ptr<PrinterPort> openQueuePort(const std::string& queue, const std::string& docName);

}  // namespace quendrix
