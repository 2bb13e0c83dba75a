/*
 * Runs one print job over a link: asks for status, sends the bytes, then asks again to learn
 * whether the printer read them. The first answer decides the course: cover or paper trouble cuts
 * the job down to the drawer kick or nothing and ends in PrinterError, while silence skips both
 * checks. finish() comes last, after the closing query.
 */
#include "core/print/print_job.h"

#include "core/print/escpos.h"
#include "core/print/printer_error.h"

namespace quendrix {
namespace {

struct Status {
    std::uint8_t offlineCause = 0;
    std::uint8_t paperSensor = 0;
};

// DLE EOT 2 and 4 together; nothing when the printer does not answer both in time.
std::optional<Status> askStatus(PrinterPort& port, std::chrono::milliseconds timeout) {
    port.read(64, std::chrono::milliseconds(0));  // a stale answer must not count as this one
    port.write(escpos::statusQuery(2) + escpos::statusQuery(4));
    const std::string answer = port.read(2, timeout);
    if (answer.size() != 2) return std::nullopt;
    const Status s{static_cast<std::uint8_t>(answer[0]), static_cast<std::uint8_t>(answer[1])};
    // A reply that isStatusByte rejects counts as no answer, so the job goes out unchecked instead
    // of being refused on it.
    if (!escpos::isStatusByte(s.offlineCause) || !escpos::isStatusByte(s.paperSensor))
        return std::nullopt;
    return s;
}

}  // namespace

std::string printJobBytes(const PrintJob& job) {
    std::string bytes = escpos::init();
    // Ahead of the picture, so the drawer opens without waiting for the receipt to print.
    if (job.openDrawer) bytes += escpos::drawerKick();
    if (job.receipt) {
        bytes += escpos::raster(*job.receipt);
        bytes += escpos::feed(escpos::kFeedLinesBeforeCut);
        bytes += escpos::cut();
    }
    return bytes;
}

PrintOutcome sendPrintJob(PrinterPort& port, const PrintJob& job, const PrinterTimeouts& timeouts) {
    PrintOutcome outcome;
    const std::optional<Status> before = askStatus(port, timeouts.status);
    const char* refusal = nullptr;
    if (before) {
        outcome.statusKnown = true;
        outcome.paperLow = escpos::paperNearEnd(before->paperSensor);
        if (escpos::coverOpen(before->offlineCause))
            refusal = kPrinterCoverOpen;
        else if (escpos::paperEnd(before->paperSensor) ||
                 escpos::stoppedByPaperEnd(before->offlineCause))
            refusal = kPrinterPaperOut;
    }
    if (refusal && !job.openDrawer) throw PrinterError(refusal);
    if (refusal) {
        port.write(printJobBytes(PrintJob{true, std::nullopt}));
        port.finish();
        throw PrinterError(refusal);
    }
    port.write(printJobBytes(job));
    if (before) {
        // A real-time query is answered as soon as the printer reads it: an answer means
        // it has read everything sent before it.
        port.write(escpos::statusQuery(2));
        // Waits for the write timeout, 8000 ms by default, not the 500 ms of a status query: the
        // printer may still have the whole picture to read before it reaches this query.
        const std::string after = port.read(1, timeouts.write);
        if (after.size() != 1) throw PrinterError(kPrinterStalled);
        const auto cause = static_cast<std::uint8_t>(after[0]);
        if (job.receipt && escpos::isStatusByte(cause) && escpos::stoppedByPaperEnd(cause))
            throw PrinterError(kPrinterPaperOut);
    }
    port.finish();
    return outcome;
}

PrintOutcome sendPrintJob(const PrinterSettings& settings, const PrintJob& job,
                          const PrinterTimeouts& timeouts) {
    // The link lives in this local pointer, so it closes on return and on a throw alike.
    auto port = openPrinterPort(settings, timeouts);
    return sendPrintJob(*port, job, timeouts);
}

}  // namespace quendrix
