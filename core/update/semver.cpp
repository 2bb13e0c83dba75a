#include "core/update/semver.h"

#include <charconv>

namespace quendrix {
namespace {

bool isIdentifierChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::uint64_t> parseNumber(std::string_view text) {
    if (!allDigits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Splits dot-separated identifiers; fails on an empty one or a character outside the grammar.
std::optional<std::vector<std::string>> parseIdentifiers(std::string_view text, bool preRelease) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) return std::nullopt;
        for (char c : part) {
            if (!isIdentifierChar(c)) return std::nullopt;
        }
        if (preRelease && allDigits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
        parts.emplace_back(part);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

int compareNumericText(std::string_view a, std::string_view b) {
    // Both are digit strings; without leading zeros the longer one is larger.
    const auto stripZeros = [](std::string_view s) {
        while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
        return s;
    };
    a = stripZeros(a);
    b = stripZeros(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareIdentifier(const std::string& a, const std::string& b) {
    const bool aNum = allDigits(a);
    const bool bNum = allDigits(b);
    if (aNum && bNum) {
        if (const int c = compareNumericText(a, b); c != 0) return c;
        // Only build metadata may carry leading zeros: "1" before "01", so that only
        // identical texts compare equal.
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    if (aNum != bNum) return aNum ? -1 : 1;  // numeric identifiers order before alphanumeric
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareIdentifierLists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (const int c = compareIdentifier(a[i], b[i]); c != 0) return c;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareNumbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::string_view stripLeadingV(std::string_view text) {
    while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    return text;
}

std::optional<SemVer> parseSemVer(std::string_view text) {
    SemVer version;
    const size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        auto build = parseIdentifiers(text.substr(plus + 1), false);
        if (!build) return std::nullopt;
        version.build = std::move(*build);
        text = text.substr(0, plus);
    }
    const size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        auto pre = parseIdentifiers(text.substr(dash + 1), true);
        if (!pre) return std::nullopt;
        version.preRelease = std::move(*pre);
        text = text.substr(0, dash);
    }
    const size_t dot1 = text.find('.');
    if (dot1 == std::string_view::npos) return std::nullopt;
    const size_t dot2 = text.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return std::nullopt;
    const auto major = parseNumber(text.substr(0, dot1));
    const auto minor = parseNumber(text.substr(dot1 + 1, dot2 - dot1 - 1));
    const auto patch = parseNumber(text.substr(dot2 + 1));
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compareSemVer(const SemVer& a, const SemVer& b) {
    if (const int c = compareNumbers(a.major, b.major); c != 0) return c;
    if (const int c = compareNumbers(a.minor, b.minor); c != 0) return c;
    if (const int c = compareNumbers(a.patch, b.patch); c != 0) return c;
    // A pre-release orders before the release it leads to.
    if (a.preRelease.empty() != b.preRelease.empty()) return a.preRelease.empty() ? 1 : -1;
    if (const int c = compareIdentifierLists(a.preRelease, b.preRelease); c != 0) return c;
    if (a.build.empty() != b.build.empty()) return a.build.empty() ? -1 : 1;
    return compareIdentifierLists(a.build, b.build);
}

}  // namespace quendrix
