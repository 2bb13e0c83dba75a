// A cashier's PIN as the device keeps it: never the digits, only a salted slow hash
// (PBKDF2-HMAC-SHA256 through OpenSSL), so a copy of the device's files does not give the
// PINs away cheaply. Pure apart from the random salt; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quendrix {

struct PinHash {
    std::string salt;  // 16 random bytes, hexadecimal
    std::string hash;  // 32 bytes, hexadecimal
    int iterations = 0;
};

// Rounds of PBKDF2 for a new PIN: about a tenth of a second on a shop's computer, which a
// person at the till does not notice and a guesser with a copy of the file does.
inline constexpr int kPinIterations = 100'000;

// The hash of `digits` (ASCII) with a new random salt. Throws std::runtime_error when the
// random source or the hash fails.
PinHash hashPin(std::string_view digits, int iterations = kPinIterations);

// Whether `digits` is the PIN that made `pin`, compared in constant time. False for a hash
// that does not read (bad hexadecimal, no rounds).
bool pinMatches(const PinHash& pin, std::string_view digits);

}  // namespace quendrix
