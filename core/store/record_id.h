// Record ids: UUID version 7 text made on the device for every new record, and the one
// writer of UUID text. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quendrix {

// A new id from the clock (nowMillis) and 10 bytes of the system's CSPRNG, in canonical
// lower-case text. Throws std::runtime_error when the random source fails.
std::string newRecordId();

// The canonical lower-case text of 16 UUID bytes (8-4-4-4-12 hexadecimal digits).
std::string uuidText(std::span<const std::uint8_t, 16> bytes);

// The id made of `millis` (its low 48 bits) and the 10 given random bytes; the seam for tests.
std::string newRecordId(std::int64_t millis, std::span<const std::uint8_t, 10> random);

}  // namespace quendrix
