/*
 * Keeps plain values under "storage/" and cookies under "cookies/" in one ini file. Each write is
 * synced at once and its status returned. cookieText() skips expired cookies while reading but
 * does not delete them.
 */
#include "app/controller/preferences.h"

#include <QStringList>

#include "core/platform/clock.h"

namespace quendrix {

QString preferencesPath(const QString& dataDir) {
    return dataDir + QStringLiteral("/preferences.ini");
}

Preferences::Preferences(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

std::optional<QString> Preferences::value(const QString& key) const {
    if (m_settings->status() != QSettings::NoError) return std::nullopt;
    const QVariant v = m_settings->value(QStringLiteral("storage/") + key);
    // An invalid variant means the key is missing; a stored empty text still comes back as an
    // empty string.
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

bool Preferences::setValue(const QString& key, const QString& value) {
    if (!m_settings->isWritable()) return false;
    m_settings->setValue(QStringLiteral("storage/") + key, value);
    // setValue() changes only memory, so the status says something about the file only after this
    // sync.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString Preferences::cookieText() const {
    QStringList parts;
    const qint64 now = nowMillis();
    // Names are relative to this group until endGroup(); leaving it open would make value() and
    // setValue() look below "cookies/" too.
    m_settings->beginGroup(QStringLiteral("cookies"));
    const QStringList names = m_settings->childGroups();
    for (const QString& name : names) {
        const qint64 expires =
            m_settings->value(name + QStringLiteral("/expires"), -1).toLongLong();
        // -1 marks a cookie without an expiry, which is kept. One that expires exactly now is
        // already dropped.
        if (expires >= 0 && expires <= now) continue;
        parts << name + QLatin1Char('=') +
                     m_settings->value(name + QStringLiteral("/value")).toString();
    }
    m_settings->endGroup();
    return parts.join(QStringLiteral("; "));
}

bool Preferences::setCookie(const QString& cookie) {
    if (!m_settings->isWritable()) return false;
    const QStringList attrs = cookie.split(QLatin1Char(';'));
    const QString pair = attrs.value(0).trimmed();
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    // Refuses both text without "=" and an empty name such as "=x".
    if (eq <= 0) return false;
    const QString name = pair.left(eq);
    qint64 expires = -1;
    for (qsizetype i = 1; i < attrs.size(); ++i) {
        const QString a = attrs[i].trimmed();
        if (a.startsWith(QStringLiteral("max-age="), Qt::CaseInsensitive)) {
            bool ok = false;
            const qint64 seconds = a.mid(8).toLongLong(&ok);
            // At a clock of 1000000, "max-age=60" gives 1060000. "max-age=0" gives the present
            // moment, so the cookie is gone from the next cookieText(). A number that does not
            // parse leaves the expiry unchanged.
            if (ok) expires = nowMillis() + seconds * 1000;
        }
    }
    const QString group = QStringLiteral("cookies/") + name;
    // Only the first "=" splits the pair: "a=b=c" stores "b=c" under "a".
    m_settings->setValue(group + QStringLiteral("/value"), pair.mid(eq + 1));
    m_settings->setValue(group + QStringLiteral("/expires"), expires);
    m_settings->setValue(group + QStringLiteral("/text"), cookie);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

}  // namespace quendrix
