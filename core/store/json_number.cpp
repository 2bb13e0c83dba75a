#include "core/store/json_number.h"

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

}  // namespace quendrix
