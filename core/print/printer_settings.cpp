/*
 * Checks and normalizes printer settings. checkedPrinterSettings first rejects a kind this build
 * lacks, then cleans the address by kind; for the network it relies on parseNetworkAddress, which
 * splits host from port and puts the host through the IPv6 or the host name test, the latter
 * covering IPv4. Refusals are thrown as PrinterError, while a paper width outside the list is
 * quietly replaced by the default.
 */
#include "core/print/printer_settings.h"

#include <algorithm>
#include <charconv>

#include "core/platform/script_digits.h"
#include "core/platform/trim_text.h"
#include "core/print/printer_error.h"

namespace quendrix {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
[[noreturn]] void badAddress(std::string_view text) {
    throw PrinterError(kPrinterBadAddress, std::string(text));
}

// At most five digits, so the value fits an int before the range test: 99999 parses and is then
// refused. A false return may leave port changed; the callers throw in that case.
bool parsePort(std::string_view text, int& port) {
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    std::from_chars(text.data(), text.data() + text.size(), port);
    return port >= 1 && port <= 65535;
}

bool isIpv4(std::string_view host) {
    int parts = 0;
    while (true) {
        const std::size_t dot = host.find('.');
        // Without a dot, find() gives npos and substr() takes the remainder as the last part.
        // 192.168.1 ends with 3 parts and fails; 1.2.3. fails on its empty last part.
        const std::string_view part = host.substr(0, dot);
        int value = 0;
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isDigit))
            return false;
        std::from_chars(part.data(), part.data() + part.size(), value);
        if (value > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4;
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' ||
        host.front() == '-')
        return false;
    if (host.find("..") != std::string_view::npos) return false;
    const bool allowed = std::all_of(host.begin(), host.end(), [](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '.' || c == '_';
    });
    if (!allowed) return false;
    // Digits and dots alone must make an IPv4 address; "192.168.1" is no host name.
    const bool numeric =
        std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; });
    return !numeric || isIpv4(host);
}

// A test of shape, not a full parse: hex digits, dots and at least two colons. A zone suffix such
// as %eth0 is refused.
bool isIpv6(std::string_view host) {
    if (host.size() < 2 || std::count(host.begin(), host.end(), ':') < 2) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
               c == '.';
    });
}

}  // namespace

std::string_view printerKindName(PrinterKind kind) {
    switch (kind) {
        case PrinterKind::Network:
            return "network";
        case PrinterKind::Device:
            return "device";
        case PrinterKind::Queue:
            return "queue";
        case PrinterKind::Dialog:
            break;
    }
    return "dialog";
}

std::optional<PrinterKind> parsePrinterKind(std::string_view name) {
    // Goes through printerKindName, so the stored names are spelled in one place. A name that
    // matches none gives nullopt, not the dialog.
    for (PrinterKind kind :
         {PrinterKind::Dialog, PrinterKind::Network, PrinterKind::Device, PrinterKind::Queue}) {
        if (printerKindName(kind) == name) return kind;
    }
    return std::nullopt;
}

std::vector<PrinterKind> availablePrinterKinds() {
#ifdef _WIN32
    return {PrinterKind::Dialog, PrinterKind::Network, PrinterKind::Queue};
#else
    return {PrinterKind::Dialog, PrinterKind::Network, PrinterKind::Device};
#endif
}

bool isPaperDots(int dots) {
    return std::find(kPaperDots.begin(), kPaperDots.end(), dots) != kPaperDots.end();
}

NetworkAddress parseNetworkAddress(std::string_view text) {
    const std::string digits = asciiDigits(trimText(text));
    // A view into digits, which must outlive it; host points there too until it is copied into the
    // result.
    const std::string_view s = digits;
    NetworkAddress address;
    std::string_view host = s;
    if (!s.empty() && s.front() == '[') {
        const std::size_t close = s.find(']');
        if (close == std::string_view::npos) badAddress(text);
        // For [fe80::1]:9100 the bracket closes at index 8, so host is the 7 characters fe80::1
        // and rest is :9100. With nothing after the bracket the port stays 9100.
        host = s.substr(1, close - 1);
        const std::string_view rest = s.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !parsePort(rest.substr(1), address.port)))
            badAddress(text);
        if (!isIpv6(host)) badAddress(text);
    } else if (std::count(s.begin(), s.end(), ':') >= 2) {
        // Two colons or more without brackets are all address: fe80::1:9100 has no port of its
        // own, and the default is used.
        if (!isIpv6(host)) badAddress(text);
    } else {
        if (const std::size_t colon = s.find(':'); colon != std::string_view::npos) {
            host = s.substr(0, colon);
            if (!parsePort(s.substr(colon + 1), address.port)) badAddress(text);
        }
        if (!isHostName(host)) badAddress(text);
    }
    address.host = std::string(host);
    return address;
}

PrinterSettings checkedPrinterSettings(PrinterSettings settings) {
    const auto kinds = availablePrinterKinds();
    if (std::find(kinds.begin(), kinds.end(), settings.kind) == kinds.end())
        throw PrinterError(kPrinterNotHere, std::string(printerKindName(settings.kind)));
    if (!isPaperDots(settings.paperDots)) settings.paperDots = kDefaultPaperDots;
    switch (settings.kind) {
        case PrinterKind::Dialog:
            settings.address.clear();
            settings.drawer = false;  // the dialog cannot reach the drawer
            break;
        case PrinterKind::Network: {
            settings.address = asciiDigits(trimText(settings.address));
            // Called only for its throw; the stored address keeps its text, port included.
            parseNetworkAddress(settings.address);
            break;
        }
        case PrinterKind::Device:
            settings.address = std::string(trimText(settings.address));
            // The path must be absolute. A NUL inside would end it early wherever it is passed on
            // as a C string.
            if (settings.address.empty() || settings.address.front() != '/' ||
                settings.address.find('\0') != std::string::npos)
                badAddress(settings.address);
            break;
        case PrinterKind::Queue:
            settings.address = std::string(trimText(settings.address));
            if (settings.address.empty()) badAddress(settings.address);
            break;
    }
    return settings;
}

}  // namespace quendrix
