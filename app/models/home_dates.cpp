#include "app/models/home_dates.h"

#include <QLocale>

namespace quendrix::home {
namespace {

bool isUrdu(const QLocale& l) { return l.language() == QLocale::Urdu; }

}  // namespace

QString formatDateTime(const QDateTime& when, const QString& locale) {
    const QLocale l(locale);
    const QDateTime local = when.toLocalTime();
    const QString date = l.toString(local.date(), QStringLiteral("dd/MM/yyyy"));
    const QString time = l.toString(local.time(), QStringLiteral("hh:mm:ss ap"));
    return date + (isUrdu(l) ? QStringLiteral("، ") : QStringLiteral(", ")) + time;
}

QString formatLongDate(const QDateTime& when, const QString& locale) {
    const QLocale l(locale);
    return l.toString(when.toLocalTime().date(),
                      isUrdu(l) ? QStringLiteral("dddd، d MMMM") : QStringLiteral("dddd, d MMMM"));
}

QString formatWeekday(const QDateTime& when, const QString& locale) {
    const QLocale l(locale);
    // Urdu's short weekday names are its full names.
    return l.dayName(when.toLocalTime().date().dayOfWeek(),
                     isUrdu(l) ? QLocale::LongFormat : QLocale::ShortFormat);
}

}  // namespace quendrix::home
