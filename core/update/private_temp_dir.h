// A new temporary folder that only the current user can open, for an update package on its
// way to the installer. Any thread.
#pragma once

#include <filesystem>

namespace quendrix {

// Makes a new, empty folder under the system's temporary folder (or under `parent` when given)
// with owner-only rights. Throws UpdateError "failed to create temporary directory".
std::filesystem::path makePrivateTempDir(const std::filesystem::path& parent = {});

}  // namespace quendrix
