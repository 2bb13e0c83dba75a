// Where the till keeps its per-user files. Any thread.
#pragma once

#include <filesystem>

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

}  // namespace quendrix
