// Where the till keeps its per-user files. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quendrix {

// The per-user data folder of the application (not created here):
// %LOCALAPPDATA%\com.quendrix.pos.desktop on Windows,
// $XDG_DATA_HOME (or ~/.local/share)/com.quendrix.pos.desktop elsewhere.
std::filesystem::path appDataDir();

// appDataDir()/business-pos.db
std::filesystem::path defaultStorePath();

// A path from UTF-8 text, and its UTF-8 text. Every character is kept on Windows too,
// where the narrow forms of std::filesystem::path go through the ANSI code page and lose
// what it cannot hold (a user named in Urdu).
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

}  // namespace quendrix
