// Choosing the proxy for one address from the user's system proxy settings (the Windows
// form: a proxy list and a bypass list). Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

struct SystemProxySettings {
    bool enabled = false;
    // "host:port" for every scheme, or per scheme: "http=h:p;https=h2:p2".
    std::string servers;
    // ";"-separated hosts that go direct: exact names, "*.suffix" patterns, "<local>"
    // for names without a dot.
    std::string bypass;
};

// The proxy ("http://host:port") that `url` goes through, or none for a direct connection.
std::optional<std::string> proxyForUrl(const SystemProxySettings& settings, std::string_view url);

}  // namespace quendrix
