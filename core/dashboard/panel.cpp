/*
 * Lists the web panel's modules and builds the panel's fallback address. The address carries the
 * application's origin only when isAcceptedOrigin approves it, and then in percent-encoded form.
 */
#include "core/dashboard/panel.h"

#include <algorithm>

namespace quendrix {
namespace {

// Plain ranges instead of the C library's tests: the result does not depend on the locale, and
// bytes of non-ASCII text are neither letter nor digit.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<PanelModule> panelModules(bool withMilk) {
    // Both lists are built once, on first use; callers get their own copy and may change it.
    static const std::vector<PanelModule> kMilk{
        {"milk-subscriptions", "دودھ کے گاہک", "user"},
        {"milk-bills", "ماہانہ بل", "list"},
        {"milk-collections", "گوالوں سے دودھ", "cart"},
        {"milk-productions", "دہی، مکھن", "store"},
    };
    static const std::vector<PanelModule> kModules{
        {"", "ڈیش بورڈ", "grid"},
        {"sales", "فروخت اور بل", "list"},
        {"products", "مال اور قیمتیں", "barcode"},
        {"stock", "اسٹاک", "store"},
        {"customers", "گاہک اور ادھار", "user"},
        {"suppliers", "سپلائر", "userplus"},
        {"purchases", "خرید", "cart"},
        {"expenses", "خرچے", "cash"},
        {"payments", "وصولی اور ادائیگی", "cash"},
        {"reports", "رپورٹیں", "chart"},
        {"employees", "ملازم", "user"},
        {"attendance", "حاضری", "clock"},
        {"payslips", "تنخواہیں", "cash"},
        {"appointments", "اپائنٹمنٹ", "clock"},
        {"loyalty", "پوائنٹس", "bolt"},
        {"branches", "برانچیں", "store"},
        {"devices", "موبائل اور کمپیوٹر", "device"},
        {"backup", "بیک اپ", "shield"},
    };
    std::vector<PanelModule> modules;
    if (withMilk) modules = kMilk;
    modules.insert(modules.end(), kModules.begin(), kModules.end());
    return modules;
}

bool isAcceptedOrigin(std::string_view origin) {
    const auto sep = origin.find("://");
    if (sep == std::string_view::npos) return false;
    const std::string_view scheme = origin.substr(0, sep);
    // Compared exactly, so a scheme in capitals is refused.
    const bool knownScheme =
        scheme == "http" || scheme == "https" ||
        std::find(std::begin(kAppSchemes), std::end(kAppSchemes), scheme) != std::end(kAppSchemes);
    if (!knownScheme) return false;

    std::string_view rest = origin.substr(sep + 3);
    std::size_t i = 0;
    // Stops at the first character that cannot belong to a host. For "till:8080" that is the colon
    // at 4, and the rest must be a port; a slash, even a single one at the end, is refused there.
    while (i < rest.size() &&
           (isAsciiLetter(rest[i]) || isAsciiDigit(rest[i]) || rest[i] == '.' || rest[i] == '-')) {
        ++i;
    }
    if (i == 0) return false;
    if (i == rest.size()) return true;
    // A colon with nothing after it must be refused here, since all_of is true for an empty range.
    if (rest[i] != ':' || i + 1 == rest.size()) return false;
    return std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest.end(), isAsciiDigit);
}

std::string encodeUrlComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::string_view kKept = "-_.!~*'()";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        if (isAsciiLetter(ch) || isAsciiDigit(ch) || kKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            // Where char is signed, a byte above 127 would be negative and index outside kHex.
            // Each byte is encoded by itself: ":" is 0x3A and gives "%3A", and a two-byte UTF-8
            // letter gives two such groups.
            const auto byte = static_cast<unsigned char>(ch);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> panelFallbackAddress(std::string_view website, std::string_view origin) {
    while (!website.empty() && website.back() == '/') website.remove_suffix(1);
    // Tested after the slashes are gone, so a website of slashes alone also gives nullopt.
    if (website.empty()) return std::nullopt;
    std::string address = std::string(website) + "/app";
    // An origin that is not accepted is left out, and the address is still returned without it.
    if (isAcceptedOrigin(origin)) address += "?inapp=" + encodeUrlComponent(origin);
    return address;
}

}  // namespace quendrix
