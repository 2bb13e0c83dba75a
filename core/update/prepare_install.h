// Turns verified package bytes into an installer file and its command: the kind by the first
// bytes, ZIP archives unpacked, bare installers written out, all in a new private temporary
// folder. Blocking file work; any thread. Works on every system, so it is tested anywhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/installer_command.h"

namespace quendrix {

struct PreparedInstall {
    std::filesystem::path folder;     // the private folder holding the installer
    std::filesystem::path installer;  // the .exe or .msi file
    InstallerKind kind = InstallerKind::Nsis;
    InstallerCommand command;
};

// Throws UpdateError "invalid updater binary format" for an unknown kind,
// "binary for the current target not found in the archive" for a ZIP without an installer,
// "failed to create temporary directory", or the archive's own fault; nothing is left behind
// on failure. `tempParent` empty means the system's temporary folder.
PreparedInstall prepareInstall(std::string_view bytes, InstallMode mode,
                               const std::vector<std::string>& restartArgs,
                               const std::vector<std::string>& extraArgs = {},
                               const std::filesystem::path& tempParent = {});

// Removes the folder of a prepared install that will not run.
void discardPreparedInstall(const PreparedInstall& prepared);

}  // namespace quendrix
