// Where the till keeps its per-user files. Any thread.
#pragma once

#include <filesystem>

namespace quendrix {

// The per-user data folder of the application (not created here):
// %LOCALAPPDATA%\com.quendrix.pos.desktop on Windows,
// $XDG_DATA_HOME (or ~/.local/share)/com.quendrix.pos.desktop elsewhere.
std::filesystem::path appDataDir();

// appDataDir()/business-pos.db
std::filesystem::path defaultStorePath();

}  // namespace quendrix
