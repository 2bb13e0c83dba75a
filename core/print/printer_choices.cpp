/*
 * Lists what the settings can offer for a kind: outside Windows by matching file names in /dev and
 * /dev/usb, on Windows by asking the system for its print queues; other kinds give an empty list.
 */
#include "core/print/printer_choices.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "core/platform/windows/raw_printer.h"
#endif

namespace quendrix {
namespace {

#ifndef _WIN32
std::vector<std::string> deviceFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    const auto scan = [&](const fs::path& folder, const std::string& prefix) {
        std::error_code ec;
        // With the error code a missing or unreadable folder, such as /dev/usb with no printer
        // plugged in, ends the scan quietly instead of throwing.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(prefix, 0) == 0) found.push_back(it->path().string());
        }
    };
    scan("/dev/usb", "lp");
    scan("/dev", "ttyUSB");
    scan("/dev", "ttyACM");
    std::sort(found.begin(), found.end());
    return found;
}
#endif

}  // namespace

std::vector<std::string> printerChoices(PrinterKind kind) {
#ifdef _WIN32
    if (kind == PrinterKind::Queue) {
        auto queues = win::printQueues();
        std::sort(queues.begin(), queues.end());
        return queues;
    }
#else
    if (kind == PrinterKind::Device) return deviceFiles();
#endif
    return {};
}

}  // namespace quendrix
