/*
 * Converts between Unix milliseconds and local calendar fields. toLocal turns the C library's
 * fields, with years from 1900 and months from 0, into plain ones; fromLocal shifts them back for
 * mktime, and localDay prints the date part of what toLocal gives.
 */
#include "core/platform/local_time.h"

#include <array>
#include <charconv>
#include <ctime>
#include <string>

#include "core/platform/broken_down_time_internal.h"

namespace quendrix {

std::string localDay(std::int64_t unixMillis) {
    const LocalDateTime t = toLocal(unixMillis);
    std::array<char, 16> buf{};
    char* p = buf.data();
    char* end = buf.data() + buf.size();
    // to_chars writes no leading zeros, so a year below 1000 is padded here: 45 passes the first
    // two tests and comes out as 0045.
    if (t.year >= 0 && t.year < 1000) *p++ = '0';
    if (t.year >= 0 && t.year < 100) *p++ = '0';
    if (t.year >= 0 && t.year < 10) *p++ = '0';
    p = std::to_chars(p, end, t.year).ptr;
    *p++ = '-';
    *p++ = static_cast<char>('0' + t.month / 10);
    *p++ = static_cast<char>('0' + t.month % 10);
    *p++ = '-';
    *p++ = static_cast<char>('0' + t.day / 10);
    *p++ = static_cast<char>('0' + t.day % 10);
    return std::string(buf.data(), p);
}

LocalDateTime toLocal(std::int64_t unixMillis) {
    const auto [tm, ms] = detail::breakDown(unixMillis, true);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     ms,         tm.tm_wday};
}

std::int64_t fromLocal(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value makes mktime work out itself whether daylight saving time holds at that
    // moment.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return static_cast<std::int64_t>(t) * 1000 + millisecond;
}

}  // namespace quendrix
