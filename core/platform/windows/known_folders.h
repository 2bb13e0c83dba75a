// The per-user folders the till keeps its data in. Windows only; any thread.
#pragma once

#include <filesystem>

namespace quendrix::win {

// The user's local application-data folder (%LOCALAPPDATA%, FOLDERID_LocalAppData).
// Throws std::runtime_error when the shell cannot name it.
std::filesystem::path localAppDataFolder();

// localAppDataFolder() / the application identifier: where the local store lives.
std::filesystem::path appDataFolder();

}  // namespace quendrix::win
