/*
 * Builds the open command for the application's address scheme, writes it to the user's registry
 * on Windows, and checks the form of pairing codes.
 */
#include "app/host/url_scheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <algorithm>

#include "app/host/identity.h"

namespace quendrix {

QString urlSchemeCommand(const QString& executable) {
    return QLatin1Char('"') + QDir::toNativeSeparators(executable) + QStringLiteral("\" \"%1\"");
}

bool isPairCode(const QString& value) {
    if (value.size() < 8 || value.size() > 12) return false;
    // Plain ranges keep this to ASCII, where QChar's own letter and digit tests would also accept
    // Urdu ones. "AB12-CD3" has 8 characters and passes; "AB12-CD" has 7 and fails.
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
               u == u'-';
    });
}

void registerUrlScheme() {
#ifdef Q_OS_WIN
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\") +
                          QString::fromLatin1(identity::kUrlScheme),
                      QSettings::NativeFormat);
    classes.setValue(QStringLiteral("Default"), QStringLiteral("URL:Quendrix"));
    // Windows treats the key as an address scheme because this value is present.
    classes.setValue(QStringLiteral("URL Protocol"), QString());
    classes.setValue(QStringLiteral("shell/open/command/Default"),
                     urlSchemeCommand(QCoreApplication::applicationFilePath()));
#endif
}

}  // namespace quendrix
