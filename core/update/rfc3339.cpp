#include "core/update/rfc3339.h"

namespace quendrix {
namespace {

// Reads `count` digits at `pos`; -1 when any is missing.
int digits(std::string_view text, size_t pos, size_t count) {
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A leap second ends the last minute of a UTC hour; `offsetMinutes` is local minus UTC.
bool utcMinuteIs59(int localMinute, int offsetMinutes) {
    return ((localMinute - offsetMinutes) % 60 + 60) % 60 == 59;
}

}  // namespace

bool isRfc3339(std::string_view text) {
    // full-date "T" partial-time time-offset; fixed positions up to the seconds.
    if (text.size() < 20) return false;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1) return false;
    if (text[4] != '-' || text[7] != '-' || day > daysInMonth(year, month)) return false;
    if (text[10] != 'T' && text[10] != 't') return false;
    if (text[13] != ':' || text[16] != ':') return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
        return false;
    }

    size_t pos = 19;
    if (text[pos] == '.') {
        const size_t start = ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == start) return false;
    }
    if (pos >= text.size()) return false;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        return pos + 1 == text.size() && (second != 60 || minute == 59);
    }
    if (text[pos] != '+' && text[pos] != '-') return false;
    if (pos + 6 != text.size() || text[pos + 3] != ':') return false;
    const int offsetHour = digits(text, pos + 1, 2);
    const int offsetMinute = digits(text, pos + 4, 2);
    if (offsetHour < 0 || offsetHour > 23 || offsetMinute < 0 || offsetMinute > 59) return false;
    // The offset moves the minute too: 05:29:60+05:30 is 23:59:60 UTC.
    const int sign = text[pos] == '+' ? 1 : -1;
    return second != 60 || utcMinuteIs59(minute, sign * offsetMinute);
}

}  // namespace quendrix
