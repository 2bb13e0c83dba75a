#include "app/host/url_scheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "app/host/identity.h"

namespace quendrix {

QString urlSchemeCommand(const QString& executable) {
    return QLatin1Char('"') + QDir::toNativeSeparators(executable) + QStringLiteral("\" \"%1\"");
}

void registerUrlScheme() {
#ifdef Q_OS_WIN
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\") +
                          QString::fromLatin1(identity::kUrlScheme),
                      QSettings::NativeFormat);
    classes.setValue(QStringLiteral("Default"), QStringLiteral("URL:Quendrix"));
    classes.setValue(QStringLiteral("URL Protocol"), QString());
    classes.setValue(QStringLiteral("shell/open/command/Default"),
                     urlSchemeCommand(QCoreApplication::applicationFilePath()));
#endif
}

}  // namespace quendrix
