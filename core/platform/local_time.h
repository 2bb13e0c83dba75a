// Local calendar time through the C library (TZ decides the zone). Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace quendrix {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 4;  // 0 = Sunday
};

// The local calendar date of an instant as YYYY-MM-DD ("2024-05-01"): the key of a
// day in the figures, the bills search and the milk round.
std::string localDay(std::int64_t unixMillis);

// The local date and time of an instant.
LocalDateTime toLocal(std::int64_t unixMillis);

// The instant of a local date and time; fields out of range are normalised the way
// mktime does (day 0 is the last day of the month before, month 13 is January next year).
std::int64_t fromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int millisecond = 0);

}  // namespace quendrix
