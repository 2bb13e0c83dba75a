// Random values, digests and password hashing for the stand-in website.
// All functions are thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace quendrix::site {

// Bytes from the system's cryptographic random source; throws when it fails.
std::string randomBytes(size_t count);
std::string toHex(std::string_view bytes);
// A secret of `bytes` random bytes written as lower-case hex (tokens, tickets).
std::string randomSecret(size_t bytes = 32);
// `length` characters drawn uniformly from `alphabet`.
std::string randomText(std::string_view alphabet, size_t length);
std::string sha256Hex(std::string_view data);
// Random UUID version 4 in canonical lower-case text.
std::string newUuid();
bool equalConstantTime(std::string_view a, std::string_view b);

// Salted PBKDF2-SHA256, stored as "pbkdf2-sha256$ITER$SALT$HASH" (hex parts).
std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace quendrix::site
