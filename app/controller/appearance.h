// The colour scheme (light or dark, stored under `filament:theme:mode`), the text size
// and the Urdu font (both stored on this device), and the system's reduced-motion wish.
// UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace quendrix {

class Preferences;

// What the system says about looks; replaceable so tests can play a dark system.
struct SystemLooks {
    std::function<bool()> prefersDark;
    std::function<bool()> reducedMotion;
    static SystemLooks fromSystem();
};

class Appearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion CONSTANT)
    Q_PROPERTY(int textSize READ textSize WRITE setTextSize NOTIFY textSizeChanged)
    Q_PROPERTY(bool nastaliq READ nastaliq WRITE setNastaliq NOTIFY nastaliqChanged)

  public:
    Appearance(Preferences& prefs, SystemLooks system, QObject* parent = nullptr);

    static constexpr const char* kKey = "filament:theme:mode";
    static constexpr const char* kTextSizeKey = "quendrix:text-size";
    static constexpr const char* kUrduFontKey = "quendrix:urdu-font";

    bool dark() const { return m_dark; }
    bool reducedMotion() const { return m_reducedMotion; }

    // Dark when the stored choice is "dark", or "system" (or missing) while the
    // system prefers dark colours.
    void applyTheme();
    // Stores the opposite of what is shown ("light" or "dark"), then applies.
    Q_INVOKABLE void toggleTheme();

    // 0 small, 1 normal (the default), 2 large; other stored values read as normal.
    int textSize() const { return m_textSize; }
    void setTextSize(int size);
    // Urdu text in Noto Nastaliq Urdu instead of Noto Naskh Arabic (off by default).
    bool nastaliq() const { return m_nastaliq; }
    void setNastaliq(bool on);

  Q_SIGNALS:
    void darkChanged();
    void textSizeChanged();
    void nastaliqChanged();

  private:
    Preferences& m_prefs;
    SystemLooks m_system;
    bool m_dark = false;
    bool m_reducedMotion = false;
    int m_textSize = 1;
    bool m_nastaliq = false;
};

}  // namespace quendrix
