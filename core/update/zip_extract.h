// Unpacks a ZIP update package (held in memory) with libzip. Blocking file work; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/update/installer_command.h"

namespace quendrix {

struct ExtractedInstaller {
    std::filesystem::path path;
    InstallerKind kind;
};

// How much an update archive may unpack to. An installer is a few hundred MB at most; a
// small archive that unpacks to gigabytes (a "ZIP bomb") would fill the disk.
struct ZipLimits {
    std::uint64_t maxFileBytes = std::uint64_t{512} << 20;    // one file, unpacked
    std::uint64_t maxTotalBytes = std::uint64_t{1024} << 20;  // all files, unpacked
    std::uint64_t maxEntries = 10'000;
};

// False for an entry name that is empty, absolute ("/", "\"), carries a drive letter or any
// other ":", climbs out with a ".." part or has a part of only dots and spaces other than
// "." (Windows trims those to nothing); such a name could write outside the folder.
bool isSafeArchivePath(std::string_view name);

// The name under which Windows would store the entry: "\" read as "/", empty and "." parts
// dropped, trailing dots and spaces of each part trimmed and the letters case-folded (NTFS
// folds case). Two entries with the same key would land in one file.
std::string archivePathKey(std::string_view name);

// Checks every entry first and refuses the whole archive (UpdateError) before writing
// anything when a name is unsafe, two names share a key, or the entries or their declared
// unpacked sizes exceed `limits`; then writes all files under `folder`, counting the bytes
// as they come, since declared sizes can lie: a file that unpacks to more than it declared
// or than the limits allow is refused there. Returns the first file, in archive order, whose
// extension is "exe" (NSIS) or "msi" (ignoring case); none when there is no such file. A
// broken archive throws UpdateError. Files written before a refusal stay in `folder`; the
// caller owns the folder and removes it.
std::optional<ExtractedInstaller> extractInstaller(std::string_view zipBytes,
                                                   const std::filesystem::path& folder,
                                                   const ZipLimits& limits = {});

}  // namespace quendrix
