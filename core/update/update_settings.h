// The update facility's settings: endpoints, release key, install mode, current version and
// target. Fixed at build time; tests build their own. Plain data, any thread.
#pragma once

#include <string>
#include <vector>

#include "core/update/installer_command.h"
#include "core/update/manifest.h"

namespace quendrix {

struct UpdateSettings {
    std::vector<std::string> endpoints;  // tried in order, https only
    std::string publicKey;               // Base64 of a minisign public-key file
    InstallMode installMode = InstallMode::Passive;
    std::vector<std::string> installerArgs;  // extra installer arguments, none by default
    std::string currentVersion;
    UpdateTarget target;
};

// The built-in settings: "<website>/downloads/update.json", the build's release key,
// "passive", the build's version and windows-x86_64-nsis.
UpdateSettings defaultUpdateSettings();

// The User-Agent every update request carries: the update component and its version.
std::string updaterUserAgent(const std::string& version);

}  // namespace quendrix
