// Splitting an instant into calendar fields, for clock.cpp and local_time.cpp only.
#pragma once

#include <cstdint>
#include <ctime>

namespace quendrix::detail {

struct BrokenDownTime {
    std::tm fields{};
    int millisecond = 0;
};

// The calendar fields of `unixMillis`, in UTC or in the local zone (TZ).
inline BrokenDownTime breakDown(std::int64_t unixMillis, bool local) {
    std::int64_t secs = unixMillis / 1000;
    int ms = static_cast<int>(unixMillis % 1000);
    if (ms < 0) {  // instants before 1970 round towards the earlier second
        ms += 1000;
        --secs;
    }
    const std::time_t t = static_cast<std::time_t>(secs);
    BrokenDownTime out;
    out.millisecond = ms;
#ifdef _WIN32
    local ? localtime_s(&out.fields, &t) : gmtime_s(&out.fields, &t);
#else
    local ? localtime_r(&t, &out.fields) : gmtime_r(&t, &out.fields);
#endif
    return out;
}

}  // namespace quendrix::detail
