#include "core/store/record_id.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "core/platform/clock.h"

namespace quendrix {

std::string uuidText(std::span<const std::uint8_t, 16> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

std::string newRecordId(std::int64_t millis, std::span<const std::uint8_t, 10> random) {
    std::array<std::uint8_t, 16> b{};
    const auto t = static_cast<std::uint64_t>(millis);
    for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(t >> (8 * (5 - i)));
    b[6] = static_cast<std::uint8_t>(0x70 | (random[0] & 0x0F));
    b[7] = random[1];
    b[8] = static_cast<std::uint8_t>(0x80 | (random[2] & 0x3F));
    for (int i = 0; i < 7; ++i) b[9 + i] = random[3 + i];

    return uuidText(b);
}

std::string newRecordId() {
    std::array<std::uint8_t, 10> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        throw std::runtime_error("The system's random source failed");
    }
    return newRecordId(nowMillis(), random);
}

}  // namespace quendrix
