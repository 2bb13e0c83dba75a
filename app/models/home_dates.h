// Dates and times as the home screen writes them, in the locale of the chosen language
// ("ur-PK" or "en-PK"). UI thread (QLocale is cheap to make; nothing is cached).
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace quendrix::home {

// Day, month and year, then a 12-hour time with seconds: "01/05/2024, 10:05:09 am".
QString formatDateTime(const QDateTime& when, const QString& locale);
// Weekday, day of the month and month: "Wednesday, 1 May".
QString formatLongDate(const QDateTime& when, const QString& locale);
// The weekday's short name: "Wed" (in Urdu the locale's short name is the full name).
QString formatWeekday(const QDateTime& when, const QString& locale);

inline QDateTime localDateTime(std::int64_t unixMillis) {
    return QDateTime::fromMSecsSinceEpoch(unixMillis);
}

}  // namespace quendrix::home
