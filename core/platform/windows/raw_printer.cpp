/*
 * Sends bytes to a print queue as one RAW document and lists the queues. Printing opens the queue,
 * starts a document and a page, writes until no bytes are left, then ends the page and the
 * document. On a failure the document guard is destroyed before the queue handle, so the job is
 * deleted while the handle is still open.
 */
#include "core/platform/windows/raw_printer.h"

// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <winspool.h>
// clang-format on

#include <algorithm>
#include <system_error>

#include "core/platform/windows/wide_text.h"

namespace quendrix::win {
namespace {

// Reads the error code before unwinding runs the guards, whose own Win32 calls could overwrite it.
[[noreturn]] void fail(const char* step) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), step);
}

// One open queue, closed on every way out.
class OpenQueue {
  public:
    explicit OpenQueue(const std::string& queue) {
        std::wstring name = toWide(queue);
        // A throw here skips the destructor, so ClosePrinter never gets a handle that was not
        // opened.
        if (!OpenPrinterW(name.data(), &m_handle, nullptr)) fail("OpenPrinterW");
    }
    ~OpenQueue() { ClosePrinter(m_handle); }
    OpenQueue(const OpenQueue&) = delete;
    OpenQueue& operator=(const OpenQueue&) = delete;
    HANDLE handle() const { return m_handle; }

  private:
    HANDLE m_handle = nullptr;
};

}  // namespace

void checkPrintQueue(const std::string& queue) { OpenQueue open(queue); }

void printRaw(const std::string& queue, const std::string& docName, std::string_view bytes) {
    OpenQueue open(queue);
    std::wstring doc = toWide(docName);
    wchar_t raw[] = L"RAW";
    DOC_INFO_1W info{doc.data(), nullptr, raw};
    const DWORD job = StartDocPrinterW(open.handle(), 1, reinterpret_cast<LPBYTE>(&info));
    if (job == 0) fail("StartDocPrinterW");
    struct Document {
        HANDLE printer;
        DWORD job;
        bool done = false;
        ~Document() {
            if (done) return;
            // A half-written document must not print half a receipt later.
            SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
            EndDocPrinter(printer);
        }
    } document{open.handle(), job};
    if (!StartPagePrinter(open.handle())) fail("StartPagePrinter");
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        // The spooler may take less than the chunk, so only the written bytes are dropped. Taking
        // nothing counts as a failure, or the loop would not end.
        if (!WritePrinter(open.handle(), const_cast<char*>(bytes.data()), chunk, &written) ||
            written == 0)
            fail("WritePrinter");
        bytes.remove_prefix(written);
    }
    if (!EndPagePrinter(open.handle())) fail("EndPagePrinter");
    if (!EndDocPrinter(open.handle())) fail("EndDocPrinter");
    // Set only after EndDocPrinter succeeded, so a failure there still deletes the job.
    document.done = true;
}

std::vector<std::string> printQueues() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // Without a buffer this call only reports the size needed.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<std::string> names;
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
    // The names point into the buffer, so they are copied out while it lives.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (info[i].pPrinterName) names.push_back(toUtf8(info[i].pPrinterName));
    }
    return names;
}

}  // namespace quendrix::win
