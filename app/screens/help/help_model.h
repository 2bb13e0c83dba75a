// The keyboard help overlay (F1) and the one table of the till's keys: each action's key
// sequences (the screen's shortcuts take theirs from here), the keys as the overlay and the
// tooltips write them, and what the key does. Owned by the AppController; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quendrix {

class HelpModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // Per key: action, keys (as written on the keyboard), text (Urdu source text).
    Q_PROPERTY(QVariantList keys READ keys CONSTANT)

  public:
    explicit HelpModel(QObject* parent = nullptr);

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    Q_INVOKABLE void toggle() { setShown(!m_shown); }
    QVariantList keys() const;

    // The sequences of an action for a Shortcut ("save": F9, Ctrl+Return, Ctrl+Enter);
    // empty for keys that the screen's fields handle themselves.
    Q_INVOKABLE QStringList sequences(const QString& action) const;
    // The keys of an action as a tooltip writes them ("F9 · Ctrl+Enter"); empty when unknown.
    Q_INVOKABLE QString keysOf(const QString& action) const;
    // A tooltip: the shown label, then the action's keys in brackets, kept left to right
    // inside an Urdu text ("بل محفوظ کریں (F9 · Ctrl+Enter)"); the label alone when unknown.
    Q_INVOKABLE QString tip(const QString& label, const QString& action) const;

  Q_SIGNALS:
    void shownChanged();

  private:
    bool m_shown = false;
};

}  // namespace quendrix
