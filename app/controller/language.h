// The interface language ("ur" or "en"): reads and stores the choice, installs the
// translator that answers qsTr from the core text table, and sets the direction.
// UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

namespace quendrix {

class Preferences;

// Answers qsTr(urdu) with the English text of the core table while English is chosen.
class TextTranslator : public QTranslator {
  public:
    bool english = false;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};

class Language : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(QString locale READ locale NOTIFY changed)

  public:
    explicit Language(Preferences& prefs, QObject* parent = nullptr);
    ~Language() override;

    static constexpr const char* kKey = "bp_lang";

    QString code() const { return m_code; }
    bool rtl() const;
    // "ur-PK" while Urdu is chosen, "en-PK" otherwise.
    QString locale() const;

    // The language to start with: the cookie, else the stored value, else "ur".
    QString readLanguage() const;
    // Makes `code` the language, stores it (storage, then cookie) and applies it.
    Q_INVOKABLE void setLanguage(const QString& code);
    // Installs the translator state and the application's layout direction.
    void applyLanguage();
    // The text to show for an Urdu source text.
    Q_INVOKABLE QString tr(const QString& urdu) const;
    std::string tr(const std::string& urdu) const;

  Q_SIGNALS:
    // After a change: the window retranslates and mirrors at once.
    void changed();

  private:
    Preferences& m_prefs;
    QString m_code;
    TextTranslator m_translator;
    bool m_installed = false;
};

}  // namespace quendrix
