// The colour scheme (light or dark, stored under `filament:theme:mode`) and the
// system's reduced-motion wish. UI thread only.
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

  public:
    Appearance(Preferences& prefs, SystemLooks system, QObject* parent = nullptr);

    static constexpr const char* kKey = "filament:theme:mode";

    bool dark() const { return m_dark; }
    bool reducedMotion() const { return m_reducedMotion; }

    // Dark when the stored choice is "dark", or "system" (or missing) while the
    // system prefers dark colours.
    void applyTheme();
    // Stores the opposite of what is shown ("light" or "dark"), then applies.
    Q_INVOKABLE void toggleTheme();

  Q_SIGNALS:
    void darkChanged();

  private:
    Preferences& m_prefs;
    SystemLooks m_system;
    bool m_dark = false;
    bool m_reducedMotion = false;
};

}  // namespace quendrix
