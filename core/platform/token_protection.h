// Keeps the device token unreadable to other users: DPAPI on Windows, elsewhere AES-256-GCM
// under a per-user key file (mode 0600 in a 0700 folder) kept in the configuration folder,
// apart from the store, so a copied data folder carries no usable token. The key file is
// opened without following links and used only when it is the user's own. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

// The protected text form of `plain`, safe to store in a setting. Throws std::runtime_error
// when the key cannot be made or the system refuses (kKeyFileRefusedText when the key file
// is a link or not the user's own). A key file left beside the store by an older version
// is moved to the configuration folder first.
std::string protectToken(std::string_view plain);

// The plain token, or nullopt when `text` was not made by protectToken for this user
// (another key, another user, changed or damaged text).
std::optional<std::string> unprotectToken(std::string_view text);

// The same with the key file given (created when missing on protect); for tests and for
// builds that keep the key elsewhere. Not used on Windows, where DPAPI holds the key.
std::string protectToken(std::string_view plain, const std::filesystem::path& keyFile);
std::optional<std::string> unprotectToken(std::string_view text,
                                          const std::filesystem::path& keyFile);

// appConfigDir()/token.key
std::filesystem::path defaultTokenKeyFile();

inline constexpr const char* kKeyFileRefusedText =
    "ٹوکن کی چابی والی فائل اس صارف کی اپنی نہیں، یا کسی اور فائل کا لنک ہے، اس لیے استعمال نہیں "
    "ہو گی۔";

}  // namespace quendrix
