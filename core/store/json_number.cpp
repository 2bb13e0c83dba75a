#include "core/store/json_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quendrix {

Json numberJson(double value) {
    constexpr double kSafeInteger = 9007199254740991.0;  // 2^53 - 1
    if (!std::isfinite(value)) return nullptr;
    if (value == 0) return 0;  // -0 too
    if (std::trunc(value) == value && std::fabs(value) <= kSafeInteger) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

std::string shortestNumberText(double value) {
    if (value == 0) return "0";  // also -0
    // Fixed notation: the shortest text alone would write 100000 as "1e+05", which no
    // person types and the field reader refuses. The largest double takes 309 digits.
    std::array<char, 400> buf{};
    const auto [ptr, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf.data(), ptr);
}

}  // namespace quendrix
