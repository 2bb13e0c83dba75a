/*
 * Picks the link for a printer kind and opens it, so errors of a bad address or a failed
 * connection reach the caller from here.
 */
#include "core/print/printer_port.h"

#include "core/print/printer_error.h"

namespace quendrix {

std::unique_ptr<PrinterPort> openPrinterPort(const PrinterSettings& settings,
                                             const PrinterTimeouts& timeouts) {
    switch (settings.kind) {
        case PrinterKind::Network:
            return openNetworkPort(parseNetworkAddress(settings.address), timeouts);
        case PrinterKind::Device:
            return openDevicePort(settings.address, timeouts);
        case PrinterKind::Queue:
            return openQueuePort(settings.address, "Velmora");
        case PrinterKind::Dialog:
            break;
    }
    // Reached for the dialog, which has no byte link.
    throw PrinterError(kPrinterNotHere, "dialog");
}

}  // namespace quendrix
