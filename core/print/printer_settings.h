// How this device reaches its receipt printer: through the system print dialog, or straight
// as ESC/POS over the network, a device file or a Windows print queue; the paper width,
// the drawer and auto-print. The device's own settings: never synced. Pure; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

enum class PrinterKind { Dialog, Network, Device, Queue };

// Dots across the paper at 203 dpi: 80 mm paper (72 mm printed), 80 mm with a narrower
// head, 58 mm paper.
inline constexpr std::array<int, 3> kPaperDots{576, 512, 384};
inline constexpr int kDefaultPaperDots = 576;
inline constexpr int kDefaultPrinterPort = 9100;

struct PrinterSettings {
    PrinterKind kind = PrinterKind::Dialog;
    // Network: host or IP, with an optional ":port"; device: a file such as /dev/usb/lp0;
    // queue: the Windows printer's name.
    std::string address;
    int paperDots = kDefaultPaperDots;
    bool drawer = false;     // kick the drawer after a cash bill is saved (direct kinds only)
    bool autoPrint = false;  // print the receipt when a bill is saved

    // Sent as ESC/POS by the till itself (not through the dialog).
    bool direct() const { return kind != PrinterKind::Dialog; }
    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

// "dialog", "network", "device", "queue": the stored names.
std::string_view printerKindName(PrinterKind kind);
std::optional<PrinterKind> parsePrinterKind(std::string_view name);
// The kinds this build offers: the dialog and the network everywhere, device files
// outside Windows, print queues on Windows.
std::vector<PrinterKind> availablePrinterKinds();
bool isPaperDots(int dots);

struct NetworkAddress {
    std::string host;
    int port = kDefaultPrinterPort;
};

// "192.168.1.50", "printer.local:9101", "[fe80::1]:9100" or a bare IPv6 address; blanks
// around are dropped and Urdu digits read as digits. Throws PrinterError
// (kPrinterBadAddress) for anything else: a scheme, blanks inside, a port outside 1–65535.
NetworkAddress parseNetworkAddress(std::string_view text);

// The address as it is stored: trimmed, digits as ASCII. Throws PrinterError for an
// address the kind cannot use (none for the dialog).
PrinterSettings checkedPrinterSettings(PrinterSettings settings);

}  // namespace quendrix
