/*
 * Supplies the current time and its ISO text; a replacement clock, when set, takes the place of
 * the system clock under a mutex.
 */
#include "core/platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/platform/broken_down_time_internal.h"

namespace quendrix {
namespace {
std::mutex g_clockMutex;
std::function<std::int64_t()> g_clock;  // empty: the system clock
}  // namespace

std::int64_t nowMillis() {
    {
        std::lock_guard lock(g_clockMutex);
        // The replacement runs with the mutex held, so it must not itself call nowMillis or
        // setClockForTesting.
        if (g_clock) return g_clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void setClockForTesting(std::function<std::int64_t()> clock) {
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

std::string isoUtc(std::int64_t unixMillis) {
    // For -1 this gives 1969-12-31T23:59:59.999Z.
    const auto [tm, ms] = detail::breakDown(unixMillis, false);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

}  // namespace quendrix
