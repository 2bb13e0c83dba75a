/*
 * Wraps OpenSSL for random values, digests and password records. Random results are built on
 * randomBytes, and binary values are written out through toHex. hashPassword stores the method,
 * iteration count and salt beside the hash; verifyPassword splits that record, derives the hash
 * again from the stored values and compares. An OpenSSL failure throws, while a malformed password
 * record merely fails to verify.
 */
#include "site/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace quendrix::site {
namespace {

// Applies to new hashes only. Stored records carry their own count, so changing this leaves them
// valid.
constexpr int kIterations = 100000;
// verifyPassword refuses a stored hash of any other length, so changing this would invalidate
// existing records.
constexpr size_t kHashBytes = 32;

// Bad digits and odd lengths give an empty string, the same as empty input; the caller has to
// treat empty as invalid. "4f" gives 4 * 16 + 15 = 79.
std::string fromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2) return {};
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    std::string out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        throw std::runtime_error("password hashing failed");
    }
    return out;
}

}  // namespace

std::string randomBytes(size_t count) {
    std::string out(count, '\0');
    if (count &&
        RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random source failed");
    }
    return out;
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::string randomSecret(size_t bytes) { return toHex(randomBytes(bytes)); }

// The alphabet must hold 1 to 256 characters. With 10 characters the limit is 250, so bytes 250 to
// 255 are dropped; otherwise the first six characters would come up more often.
std::string randomText(std::string_view alphabet, size_t length) {
    // Rejection sampling keeps every character equally likely.
    const unsigned limit = 256 - 256 % alphabet.size();
    std::string out;
    while (out.size() < length) {
        // Draws twice the bytes needed, which usually makes up for dropped ones; if not, the outer
        // loop draws again.
        for (unsigned char c : randomBytes(length * 2)) {
            if (c < limit && out.size() < length) out.push_back(alphabet[c % alphabet.size()]);
        }
    }
    return out;
}

std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    return toHex(std::string_view(reinterpret_cast<const char*>(digest), size));
}

std::string newUuid() {
    std::string b = randomBytes(16);
    // Sets the version digit to 4 and, in byte 8, the top two bits to binary 10, as UUID version 4
    // requires; byte 6 of 0xab becomes 0x4b.
    b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
    std::string hex = toHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp needs equal lengths. Only a length difference returns early; the position of a
    // differing byte does not affect the time.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The fresh salt gives the same password a different record each time.
std::string hashPassword(std::string_view password) {
    std::string salt = randomBytes(16);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + toHex(salt) + "$" +
           toHex(pbkdf2(password, salt, kIterations));
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = stored.find('$', start);
        // For the last part `at` is npos, and substr cuts the huge length down to what is left.
        parts.push_back(stored.substr(start, at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
    int iterations = 0;
    for (char c : parts[1]) {
        // Tested before each digit is added, so the value cannot exceed 100000009 and the int
        // cannot overflow.
        if (c < '0' || c > '9' || iterations > 10000000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    std::string salt = fromHex(parts[2]);
    std::string expected = fromHex(parts[3]);
    // Catches an empty count, which leaves 0, and parts that were not valid hex, which come back
    // empty.
    if (iterations <= 0 || salt.empty() || expected.size() != kHashBytes) return false;
    return equalConstantTime(pbkdf2(password, salt, iterations), expected);
}

}  // namespace quendrix::site
