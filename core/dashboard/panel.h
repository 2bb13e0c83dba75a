// The web panel's modules as the home screen lists them, and the panel's fallback start
// address. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

struct PanelModule {
    std::string pageKey;  // sent to the server; empty for the panel's dashboard
    std::string label;    // Urdu; shown through `translate`
    std::string icon;     // icon set name
};

// The module buttons in order: 18, or 22 with the four milk modules first.
std::vector<PanelModule> panelModules(bool withMilk);

// Schemes under which the application serves its own interface, accepted for `inapp`
// beside http and https.
inline constexpr std::string_view kAppSchemes[] = {"quendrix"};

// Whether `origin` is a bare origin the panel may lead back to: an accepted scheme, "://",
// a host of letters, digits, "." and "-", and an optional port, with nothing else.
bool isAcceptedOrigin(std::string_view origin);

// Percent-encoding of a URL component: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( ).
std::string encodeUrlComponent(std::string_view text);

// `website` without trailing "/" followed by "/app", plus "?inapp=" and the encoded
// origin when the origin is accepted; nullopt when the website address is empty.
std::optional<std::string> panelFallbackAddress(std::string_view website, std::string_view origin);

}  // namespace quendrix
