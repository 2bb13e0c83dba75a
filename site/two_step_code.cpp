/*
 * Turns a shared key and a moment into a short decimal code, and checks a typed code against the
 * steps around that moment. A moment becomes a step number, the step number is signed with the
 * key, and part of the signature is cut down to digits. Matching returns the step it found, which
 * the caller passes back next time as the last used step so that the same code is refused.
 */
#include "site/two_step_code.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

#include "site/crypto.h"

namespace quendrix::site {
namespace {

constexpr std::string_view kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

}  // namespace

std::string base32Encode(std::string_view bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        // The byte `f`, 01100110, gives 01100 = 12, `M`, and keeps 110 for later.
        while (bits >= 5) {
            out.push_back(kBase32[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    // The left-over bits are filled with zeros on the right: 110 becomes 11000 = 24, so `f`
    // encodes as `MY`, without padding.
    if (bits > 0) out.push_back(kBase32[(buffer << (5 - bits)) & 31]);
    return out;
}

std::optional<std::string> base32Decode(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == ' ' || c == '=') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const size_t value = kBase32.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | static_cast<unsigned>(value);
        bits += 5;
        if (bits >= 8) {
            out.push_back(static_cast<char>((buffer >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    // Fewer than 8 left-over bits are the encoder's filling and are dropped.
    return out;
}

int64_t twoStepNumber(int64_t unixSeconds) {
    // Floor division: a moment before 1970 belongs to a negative step.
    int64_t step = unixSeconds / kTwoStepSeconds;
    // C++ division rounds towards zero, so second -1 would land in step 0; the correction puts it
    // in step -1.
    if (unixSeconds % kTwoStepSeconds < 0) --step;
    return step;
}

std::string twoStepCode(std::string_view key, int64_t step, int digits) {
    if (digits < 1 || digits > 9) throw std::invalid_argument("a code has 1 to 9 digits");
    unsigned char counter[8];
    uint64_t value = static_cast<uint64_t>(step);
    for (int i = 7; i >= 0; --i) {
        counter[i] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), counter, sizeof counter, mac,
              &size) ||
        size < 20) {
        throw std::runtime_error("HMAC-SHA1 failed");
    }
    // Dynamic truncation (RFC 4226 5.3): 31 bits from the offset the last nibble names.
    const unsigned offset = mac[size - 1] & 0x0f;
    const uint32_t binary = (static_cast<uint32_t>(mac[offset] & 0x7f) << 24) |
                            (static_cast<uint32_t>(mac[offset + 1]) << 16) |
                            (static_cast<uint32_t>(mac[offset + 2]) << 8) | mac[offset + 3];
    uint32_t modulus = 1;
    for (int i = 0; i < digits; ++i) modulus *= 10;
    std::string code = std::to_string(binary % modulus);
    // A remainder of 4203 with 6 digits becomes `004203`.
    return std::string(static_cast<size_t>(digits) - code.size(), '0') + code;
}

std::optional<int64_t> matchTwoStepCode(std::string_view key, std::string_view typed, int64_t now,
                                        std::optional<int64_t> lastUsedStep) {
    if (typed.size() != static_cast<size_t>(kTwoStepDigits)) return std::nullopt;
    const int64_t current = twoStepNumber(now);
    for (int64_t step : {current - 1, current, current + 1}) {
        // Skipping used steps also rules out earlier ones, so after step 100 only 101 or later can
        // match.
        if (lastUsedStep && step <= *lastUsedStep) continue;
        if (equalConstantTime(twoStepCode(key, step), typed)) return step;
    }
    return std::nullopt;
}

}  // namespace quendrix::site
