// Eight bytes of a text tested at once, for the scans that skip the plain runs inside JSON
// strings. Any thread.
#pragma once

#include <cstdint>
#include <cstring>

namespace quendrix {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The eight bytes at `at` as one word.
inline std::uint64_t wordAt(const char* at) {
    std::uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Nonzero when the word holds a quote or a backslash.
inline std::uint64_t quoteOrBackslash(std::uint64_t v) {
    const std::uint64_t quote = v ^ (kEachByte * '"');
    const std::uint64_t slash = v ^ (kEachByte * '\\');
    return (((quote - kEachByte) & ~quote) | ((slash - kEachByte) & ~slash)) & kHighBits;
}

}  // namespace quendrix
