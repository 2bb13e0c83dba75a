#include "app/models/home_dates.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <utility>

namespace quendrix::home {
namespace {

// ICU's pattern for a skeleton in a locale, made once per pair: the pattern generator
// behind it is slow and a list formats one date per row.
QString formatWithSkeleton(const QDateTime& when, const QString& locale, const char* skeleton) {
    thread_local std::map<std::pair<QString, std::string>, std::unique_ptr<icu::DateFormat>>
        formats;
    auto& format = formats[{locale, skeleton}];
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray tag = locale.toUtf8();
        const icu::Locale loc = icu::Locale::forLanguageTag(
            icu::StringPiece(tag.constData(), static_cast<std::int32_t>(tag.size())), status);
        if (U_FAILURE(status)) return when.toString(Qt::ISODate);
        format.reset(
            icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton), loc, status));
        if (U_FAILURE(status) || !format) {
            format.reset();
            return when.toString(Qt::ISODate);
        }
        // The wall-clock time comes from Qt (the zone the rest of the app counts days in);
        // ICU only writes it.
        format->setTimeZone(*icu::TimeZone::getGMT());
    }
    const QDateTime local = when.toLocalTime();
    const qint64 wallClock = local.toMSecsSinceEpoch() + qint64(local.offsetFromUtc()) * 1000;
    icu::UnicodeString out;
    format->format(static_cast<UDate>(wallClock), out);
    // Newer locale data puts a narrow no-break space before "am"; printers' fonts and
    // people type a plain one.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length())
        .replace(QChar(0x202F), QLatin1Char(' '));
}

}  // namespace

QString formatDateTime(const QDateTime& when, const QString& locale) {
    return formatWithSkeleton(when, locale, "yMdjms");
}

QString formatLongDate(const QDateTime& when, const QString& locale) {
    return formatWithSkeleton(when, locale, "EEEEdMMMM");
}

QString formatWeekday(const QDateTime& when, const QString& locale) {
    return formatWithSkeleton(when, locale, "EEE");
}

}  // namespace quendrix::home
