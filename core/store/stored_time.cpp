/*
 * Turns a stored time text into a count of milliseconds, or nullopt at the first part that does
 * not fit. Both public overloads end in one parser, which holds the range checks: the JSON one
 * passes its string on, and text in the server's form is first rewritten as ISO. The parser walks
 * the text from left to right. A text with no zone goes to the platform's local time conversion,
 * the others are computed from the UTC day.
 */
#include "core/store/stored_time.h"

#include <array>
#include <charconv>

#include "core/platform/civil_days.h"
#include "core/platform/local_time.h"

namespace quendrix {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `width` digits at `pos`.
bool readDigits(std::string_view s, std::size_t pos, std::size_t width, int& out) {
    // Checked before any character is read, so callers may pass a position past the end; on
    // failure `out` keeps its value.
    if (pos + width > s.size()) return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (!isDigit(s[i])) return false;
        value = value * 10 + (s[i] - '0');
    }
    out = value;
    return true;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Looks no further than the first hour digit; the rest is left for readIso to judge.
bool isServerForm(std::string_view s) {
    return s.size() >= 12 && isDigit(s[0]) && isDigit(s[1]) && isDigit(s[2]) && isDigit(s[3]) &&
           s[4] == '-' && isDigit(s[5]) && isDigit(s[6]) && s[7] == '-' && isDigit(s[8]) &&
           isDigit(s[9]) && s[10] == ' ' && isDigit(s[11]);
}

std::optional<std::int64_t> readIso(std::string_view s) {
    int year = 0, month = 0, day = 0;
    if (!readDigits(s, 0, 4, year) || s.size() < 10 || s[4] != '-' || !readDigits(s, 5, 2, month) ||
        s[7] != '-' || !readDigits(s, 8, 2, day)) {
        return std::nullopt;
    }
    // The month is tested first because daysInMonth uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    const std::int64_t dayMillis = daysFromCivil(year, month, day) * 86'400'000;
    if (s.size() == 10) return dayMillis;  // a date alone is UTC midnight

    int hour = 0, minute = 0, second = 0, millis = 0;
    if (s[10] != 'T' || !readDigits(s, 11, 2, hour) || s.size() < 16 || s[13] != ':' ||
        !readDigits(s, 14, 2, minute)) {
        return std::nullopt;
    }
    std::size_t pos = 16;
    if (pos < s.size() && s[pos] == ':') {
        if (!readDigits(s, pos + 1, 2, second)) return std::nullopt;
        pos += 3;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            const std::size_t start = pos;
            while (pos < s.size() && isDigit(s[pos])) {
                // Beyond the milliseconds the digits are read and dropped.
                if (pos - start < 3) millis = millis * 10 + (s[pos] - '0');
                ++pos;
            }
            if (pos == start) return std::nullopt;
            // Pads a short fraction to milliseconds: ".5" reads as 5 and becomes 500, while
            // ".1234" already stopped at 123.
            for (std::size_t n = pos - start; n < 3; ++n) millis *= 10;
        }
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

    if (pos == s.size()) return fromLocal(year, month, day, hour, minute, second, millis);
    int offsetMinutes = 0;
    if (s[pos] == 'Z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!readDigits(s, pos + 1, 2, oh)) return std::nullopt;
        pos += 3;
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!readDigits(s, pos, 2, om)) return std::nullopt;
        pos += 2;
        if (oh > 23 || om > 59) return std::nullopt;
        offsetMinutes = sign * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    // The offset is subtracted to reach UTC: 00:30+02:00 gives 30 - 120 = -90 minutes, which is
    // 22:30 on the day before.
    return dayMillis + ((hour * 60 + minute - offsetMinutes) * 60 + second) * 1000LL + millis;
}

}  // namespace

std::optional<std::int64_t> readStoredTime(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (isServerForm(text)) {
        std::string iso(text);
        // "2024-05-01 10:00:00" becomes "2024-05-01T10:00:00Z"; without the Z it would be read as
        // local time.
        iso[10] = 'T';
        iso += 'Z';
        return readIso(iso);
    }
    return readIso(text);
}

std::optional<std::int64_t> readStoredTime(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return readStoredTime(std::string_view(value.get_ref<const std::string&>()));
}

}  // namespace quendrix
