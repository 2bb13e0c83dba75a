/*
 * Decides which proxy, if any, one address goes through. The address is cut down to a lower-case
 * scheme and host, then tested in order: proxy switched off, the machine itself, the bypass list,
 * and last the server list. The first three end in a direct connection, as does an address without
 * scheme or host.
 */
#include "core/platform/proxy_choice.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace quendrix {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Pieces are trimmed and empty ones dropped, so "a; ;b" gives "a" and "b".
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        const auto piece = trim(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!piece.empty()) parts.push_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// Scheme and host of an absolute address, lower case; empty when it is not one.
std::pair<std::string, std::string> schemeAndHost(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return {};
    std::string_view rest = url.substr(colon + 3);
    // The path is cut off before the '@' is looked for, so an '@' in the path is not taken for the
    // end of a user name: "u:p@till:80/a@b" becomes "u:p@till:80", then "till:80", then "till".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string_view host = rest;
    // An IPv6 host has colons of its own, so it ends at its bracket, which is kept: "[::1]:80"
    // gives "[::1]". Without a closing bracket, npos + 1 is 0 and the host comes out empty.
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return {lower(url.substr(0, colon)), lower(host)};
}

bool matchesPattern(const std::string& host, const std::string& pattern) {
    if (pattern == "<local>") return host.find('.') == std::string::npos;
    if (pattern.size() > 1 && pattern[0] == '*') {
        // The dot stays in the suffix: "*.shop" matches "a.shop" but not "shop".
        const std::string suffix = pattern.substr(1);
        return host.size() >= suffix.size() &&
               host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    return host == pattern;
}

}  // namespace

std::optional<std::string> proxyForUrl(const SystemProxySettings& settings, std::string_view url) {
    if (!settings.enabled) return std::nullopt;
    const auto [scheme, host] = schemeAndHost(url);
    if (scheme.empty() || host.empty()) return std::nullopt;
    // The machine itself is never reached through a proxy.
    if (host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0) return std::nullopt;
    for (const std::string& pattern : split(settings.bypass, ';')) {
        if (matchesPattern(host, lower(pattern))) return std::nullopt;
    }
    // An entry for the scheme wins wherever it stands, and a plain entry serves only as the
    // fallback. With "p:1;https=q:2", an https address gets q:2 and an http one p:1.
    std::string chosen;
    for (const std::string& entry : split(settings.servers, ';')) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos) {
            if (chosen.empty()) chosen = entry;  // one proxy for every scheme
        } else if (lower(trim(entry.substr(0, equals))) == scheme) {
            chosen = trim(entry.substr(equals + 1));
            break;
        }
    }
    if (chosen.empty()) return std::nullopt;
    if (chosen.find("://") == std::string::npos) chosen = "http://" + chosen;
    return chosen;
}

}  // namespace quendrix
