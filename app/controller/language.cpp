/*
 * Holds the chosen language code and derives translated text, locale and layout direction from it.
 * The constructor only reads the code; translator and direction take effect once applyLanguage()
 * runs, directly or through setLanguage(). Qt's own lookups go through the installed translator,
 * while tr() asks the core's translate() with the current code.
 */
#include "app/controller/language.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/controller/preferences.h"
#include "core/text/language.h"
#include "core/text/translate.h"

namespace quendrix {

QString TextTranslator::translate(const char*, const char* sourceText, const char*, int) const {
    if (!english || !sourceText) return {};
    const std::string* shown = englishText(sourceText);
    // A null string tells Qt that this translator has no answer, so the Urdu source text can show
    // instead.
    if (!shown) return {};
    return QString::fromStdString(*shown);
}

Language::Language(Preferences& prefs, QObject* parent) : QObject(parent), m_prefs(prefs) {
    m_code = readLanguage();
}

Language::~Language() {
    // The application holds only a pointer to this member, so it is removed before the member is
    // destroyed.
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&m_translator);
}

bool Language::rtl() const { return isRightToLeft(m_code.toStdString()); }

QString Language::locale() const {
    return m_code == QStringLiteral("ur") ? QStringLiteral("ur-PK") : QStringLiteral("en-PK");
}

QString Language::readLanguage() const {
    std::optional<std::string> stored;
    if (const auto v = m_prefs.value(QString::fromLatin1(kKey))) stored = v->toStdString();
    // The qualified name is needed: unqualified, it would find this member function, which takes
    // no arguments.
    return QString::fromStdString(
        quendrix::readLanguage(m_prefs.cookieText().toStdString(), stored));
}

void Language::setLanguage(const QString& code) {
    m_code = code;
    // m_code has already changed, so a failed write still switches the language for this run, but
    // then no cookie is written.
    if (m_prefs.setValue(QString::fromLatin1(kKey), code))
        m_prefs.setCookie(QString::fromStdString(languageCookie(code.toStdString())));
    applyLanguage();
}

void Language::applyLanguage() {
    // Set before installing, because installTranslator() sends a language change event that may
    // already trigger lookups.
    m_translator.english = m_code == QStringLiteral("en");
    if (!m_installed && QCoreApplication::instance()) {
        QCoreApplication::installTranslator(&m_translator);
        m_installed = true;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    Q_EMIT changed();
}

QString Language::tr(const QString& urdu) const {
    return QString::fromStdString(tr(urdu.toStdString()));
}

std::string Language::tr(const std::string& urdu) const {
    return translate(urdu, m_code.toStdString());
}

}  // namespace quendrix
