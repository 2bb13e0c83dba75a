/*
 * Fills the update settings from build-time constants and leaves install mode, installer arguments
 * and target at the defaults of the struct.
 */
#include "core/update/update_settings.h"

#include "core/build_config.h"

namespace quendrix {

UpdateSettings defaultUpdateSettings() {
    UpdateSettings settings;
    // Trailing slashes are dropped so that the joined address has a single one.
    std::string site = build::kWebsiteUrl;
    while (!site.empty() && site.back() == '/') site.pop_back();
    settings.endpoints = {site + "/downloads/update.json"};
    settings.publicKey = build::kUpdatePublicKey;
    settings.currentVersion = build::kVersion;
    return settings;
}

std::string updaterUserAgent(const std::string& version) { return "quendrix-updater/" + version; }

}  // namespace quendrix
