/*
 * Settles dark mode, text size and Urdu font from the stored preferences and the system's answers,
 * and announces changes by signal. The constructor reads text size and font and asks about reduced
 * motion once, but leaves the theme alone: m_dark stays false until applyTheme() runs. The setters
 * change the member first, then write the preference, then emit, so a slot already sees the new
 * value.
 */
#include "app/controller/appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QtGlobal>

#include "app/controller/preferences.h"

namespace quendrix {

namespace {

// QUENDRIX_PREFERS_DARK / QUENDRIX_REDUCED_MOTION ("1" or "0") stand in for the
// system where it has no way to say so (a headless test machine).
int envFlag(const char* name) {
    // Gives -1 when the variable is unset or holds other text such as "true", so callers test for
    // f >= 0 before using the answer.
    const QByteArray v = qgetenv(name);
    if (v == "1") return 1;
    if (v == "0") return 0;
    return -1;
}

bool systemPrefersDark() {
    if (int f = envFlag("QUENDRIX_PREFERS_DARK"); f >= 0) return f == 1;
#ifdef Q_OS_WIN
    QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A missing value reads as 1, the light theme.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    // Without a GUI application there is no palette to ask, so the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QPalette p = QGuiApplication::palette();
    // Judged by contrast: a window of lightness 40 under text of 220 counts as dark, while equal
    // values count as light.
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
#endif
}

bool systemReducedMotion() {
    if (int f = envFlag("QUENDRIX_REDUCED_MOTION"); f >= 0) return f == 1;
#ifdef Q_OS_WIN
    QSettings metrics(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics"),
                      QSettings::NativeFormat);
    return metrics.value(QStringLiteral("MinAnimate"), QStringLiteral("1")).toString() ==
           QStringLiteral("0");
#else
    return false;
#endif
}

}  // namespace

SystemLooks SystemLooks::fromSystem() { return {systemPrefersDark, systemReducedMotion}; }

Appearance::Appearance(Preferences& prefs, SystemLooks system, QObject* parent)
    : QObject(parent), m_prefs(prefs), m_system(std::move(system)) {
    // Either function may be empty, and calling an empty std::function throws, hence the test
    // first.
    m_reducedMotion = m_system.reducedMotion && m_system.reducedMotion();
    const QString size = m_prefs.value(QString::fromLatin1(kTextSizeKey)).value_or(QString());
    // "1", a missing value and text such as "7" all leave the member's initial 1.
    if (size == QStringLiteral("0") || size == QStringLiteral("2")) m_textSize = size.toInt();
    m_nastaliq = m_prefs.value(QString::fromLatin1(kUrduFontKey)).value_or(QString()) ==
                 QStringLiteral("nastaliq");
}

void Appearance::setTextSize(int size) {
    // An out-of-range size is ignored, not clamped.
    if (size < 0 || size > 2 || size == m_textSize) return;
    m_textSize = size;
    m_prefs.setValue(QString::fromLatin1(kTextSizeKey), QString::number(size));
    Q_EMIT textSizeChanged();
}

void Appearance::setNastaliq(bool on) {
    if (on == m_nastaliq) return;
    m_nastaliq = on;
    m_prefs.setValue(QString::fromLatin1(kUrduFontKey),
                     on ? QStringLiteral("nastaliq") : QStringLiteral("naskh"));
    Q_EMIT nastaliqChanged();
}

void Appearance::applyTheme() {
    const QString choice =
        m_prefs.value(QString::fromLatin1(kKey)).value_or(QStringLiteral("system"));
    // Stored text other than "dark" or "system" gives light, and the system is asked only for
    // "system".
    bool dark =
        choice == QStringLiteral("dark") ||
        (choice == QStringLiteral("system") && m_system.prefersDark && m_system.prefersDark());
    if (dark != m_dark) {
        m_dark = dark;
        Q_EMIT darkChanged();
    }
}

void Appearance::toggleTheme() {
    // Toggling while "system" is stored replaces it with a fixed choice, so the theme stops
    // following the system.
    m_prefs.setValue(QString::fromLatin1(kKey),
                     m_dark ? QStringLiteral("light") : QStringLiteral("dark"));
    applyTheme();
}

}  // namespace quendrix
