// Dates and times as the screens write them, through ICU in the locale of the chosen
// language ("ur-PK" or "en-PK"), in the system's time zone. UI thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace quendrix::home {

// The locale's numeric date and its time with seconds: "05/01/2024, 10:05:09 am",
// "5/1/2024، 10:05:09 AM".
QString formatDateTime(const QDateTime& when, const QString& locale);
// Weekday, day of the month and month: "Wednesday, 1 May".
QString formatLongDate(const QDateTime& when, const QString& locale);
// The weekday's short name: "Wed" (Urdu's short names are its full names).
QString formatWeekday(const QDateTime& when, const QString& locale);

inline QDateTime localDateTime(std::int64_t unixMillis) {
    return QDateTime::fromMSecsSinceEpoch(unixMillis);
}

}  // namespace quendrix::home
