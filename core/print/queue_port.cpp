// The Windows print-queue link: the job is collected and handed to the spooler as one
// RAW document, which passes the bytes to the printer unchanged.
#include <string>

#include "core/print/printer_error.h"
#include "core/print/printer_port.h"

#ifdef _WIN32
#include <system_error>

#include "core/platform/windows/raw_printer.h"
#endif

namespace quendrix {

#ifdef _WIN32

namespace {

constexpr int kInvalidPrinterName = 1801;  // ERROR_INVALID_PRINTER_NAME
constexpr int kAccessDenied = 5;           // ERROR_ACCESS_DENIED

[[noreturn]] void spoolerFailed(const std::string& queue, const std::system_error& e) {
    const std::string detail = queue + ": " + e.what();
    if (e.code().value() == kInvalidPrinterName) throw PrinterError(kPrinterNotFound, detail);
    if (e.code().value() == kAccessDenied) throw PrinterError(kPrinterNoPermission, detail);
    throw PrinterError(kPrinterUnreachable, detail);
}

class QueuePort : public PrinterPort {
  public:
    QueuePort(std::string queue, std::string docName)
        : m_queue(std::move(queue)), m_docName(std::move(docName)) {}

    void write(std::string_view bytes) override { m_job.append(bytes); }
    std::string read(std::size_t, std::chrono::milliseconds) override { return {}; }
    void finish() override {
        try {
            win::printRaw(m_queue, m_docName, m_job);
        } catch (const std::system_error& e) {
            spoolerFailed(m_queue, e);
        }
        m_job.clear();
    }

  private:
    std::string m_queue;
    std::string m_docName;
    std::string m_job;
};

}  // namespace

std::unique_ptr<PrinterPort> openQueuePort(const std::string& queue, const std::string& docName) {
    // An unknown queue is told at once, before anything is drawn or sent.
    try {
        win::checkPrintQueue(queue);
    } catch (const std::system_error& e) {
        spoolerFailed(queue, e);
    }
    return std::make_unique<QueuePort>(queue, docName);
}

#else

std::unique_ptr<PrinterPort> openQueuePort(const std::string& queue, const std::string&) {
    throw PrinterError(kPrinterNotHere, queue);
}

#endif

}  // namespace quendrix
