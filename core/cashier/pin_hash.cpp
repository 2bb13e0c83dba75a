/*
 * Makes and checks salted PBKDF2 hashes of PINs, kept as hexadecimal text so they fit in a JSON
 * file. hashPin draws a salt and derives the hash; pinMatches decodes the stored salt, derives
 * again with the stored iterations and compares the bytes. Both go through derive, so a change to
 * its digest or output size makes existing PINs stop matching.
 */
#include "core/cashier/pin_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace quendrix {
namespace {

constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kHashSize = 32;

// Two digits a byte, high half first: 175 becomes "af". bytesOf reads exactly this form.
std::string hexOf(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

// Undoes hexOf. Capital letters, an odd length or any other character give nullopt; empty text
// gives an empty vector.
std::optional<std::vector<unsigned char>> bytesOf(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

std::vector<unsigned char> derive(std::string_view digits, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> out(kHashSize);
    if (PKCS5_PBKDF2_HMAC(digits.data(), static_cast<int>(digits.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PIN hash failed");
    return out;
}

}  // namespace

PinHash hashPin(std::string_view digits, int iterations) {
    std::vector<unsigned char> salt(kSaltSize);
    // A new salt for each call, so two cashiers with the same PIN get different hashes.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random bytes for a PIN's salt");
    return {hexOf(salt), hexOf(derive(digits, salt, iterations)), iterations};
}

bool pinMatches(const PinHash& pin, std::string_view digits) {
    const auto salt = bytesOf(pin.salt);
    const auto expected = bytesOf(pin.hash);
    // The length must be checked before the comparison, which reads kHashSize bytes from both
    // buffers.
    if (!salt || !expected || expected->size() != kHashSize || pin.iterations < 1) return false;
    const std::vector<unsigned char> got = derive(digits, *salt, pin.iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of the hash was right.
    return CRYPTO_memcmp(got.data(), expected->data(), kHashSize) == 0;
}

}  // namespace quendrix
