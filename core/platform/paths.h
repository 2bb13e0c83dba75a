// Where the till keeps its per-user files. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quendrix {

// The per-user data folder of the application (not created here):
// %LOCALAPPDATA%\com.quendrix.pos.desktop on Windows,
// $XDG_DATA_HOME (or ~/.local/share)/com.quendrix.pos.desktop elsewhere. Throws
// std::runtime_error with kNoHomeFolderText when neither is known: a shared temporary
// folder is no place for the shop's data.
std::filesystem::path appDataDir();

// The per-user configuration folder of the application (not created here), apart from the
// data: $XDG_CONFIG_HOME (or ~/.config)/com.quendrix.pos.desktop; on Windows the data folder.
// Throws as appDataDir().
std::filesystem::path appConfigDir();

inline constexpr const char* kNoHomeFolderText =
    "اس صارف کا گھر کا فولڈر معلوم نہیں (HOME خالی ہے)، اس لیے ڈیٹا رکھنے کی کوئی جگہ نہیں۔";

// appDataDir()/business-pos.db
std::filesystem::path defaultStorePath();

// A path from UTF-8 text, and its UTF-8 text. Every character is kept on Windows too,
// where the narrow forms of std::filesystem::path go through the ANSI code page and lose
// what it cannot hold (a user named in Urdu).
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

}  // namespace quendrix
