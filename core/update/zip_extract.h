// Unpacks a ZIP update package (held in memory) with libzip. Blocking file work; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/update/installer_command.h"

namespace quendrix {

struct ExtractedInstaller {
    std::filesystem::path path;
    InstallerKind kind;
};

// False for an entry name that is empty, absolute ("/", "\"), carries a drive letter or any
// other ":" or climbs out with a ".." part; such a name could write outside the folder.
bool isSafeArchivePath(std::string_view name);

// Checks every entry name first and refuses the whole archive (UpdateError naming the entry)
// before writing anything when one is unsafe; then writes all files under `folder` and returns
// the first file, in archive order, whose extension is "exe" (NSIS) or "msi" (ignoring case).
// None when there is no such file. A broken archive throws UpdateError.
std::optional<ExtractedInstaller> extractInstaller(std::string_view zipBytes,
                                                   const std::filesystem::path& folder);

}  // namespace quendrix
