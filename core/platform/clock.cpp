#include "core/platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace quendrix {
namespace {
std::mutex g_clockMutex;
std::function<std::int64_t()> g_clock;  // empty: the system clock
}  // namespace

std::int64_t nowMillis() {
    {
        std::lock_guard lock(g_clockMutex);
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
    std::int64_t secs = unixMillis / 1000;
    int ms = static_cast<int>(unixMillis % 1000);
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

}  // namespace quendrix
