/*
 * Adds one atomic offset in seconds to the system clock in a single place, so the whole-second
 * reading and the ISO text move together when the clock is advanced.
 */
#include "site/site_time.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace quendrix::site {
namespace {

std::atomic<int64_t> g_offsetSeconds{0};

int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() +
           g_offsetSeconds.load() * 1000;
}

}  // namespace

int64_t nowSeconds() { return nowMillis() / 1000; }

// Advances add up: moving by 30 and then by 60 leaves the clock 90 seconds ahead.
int64_t advanceClock(int64_t seconds) {
    g_offsetSeconds += seconds;
    return nowSeconds();
}

std::string isoUtcNow(int64_t offsetSeconds) {
    int64_t ms = nowMillis() + offsetSeconds * 1000;
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000));
    return buf;
}

}  // namespace quendrix::site
