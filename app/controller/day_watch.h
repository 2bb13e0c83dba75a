// Follows the local calendar day, so screens that show "today" move on with it: at local
// midnight, and whenever the clock is found on a new day (the machine slept through
// midnight, or the clock was set). Reads the replaceable clock of core/platform/clock.
// UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace quendrix {

class DayWatch : public QObject {
    Q_OBJECT

  public:
    explicit DayWatch(QObject* parent = nullptr);

    // The local date (YYYY-MM-DD) as last looked at.
    QString today() const { return m_today; }
    // Arms the timer for the next local midnight.
    void start();
    void stop();
    // Looks at the clock: emits dayChanged when the day has moved since the last look, and
    // arms the timer again for the midnight after now.
    void check();

  Q_SIGNALS:
    void dayChanged(const QString& previous, const QString& today);

  private:
    void arm();

    QTimer m_midnight;
    QString m_today;
    bool m_started = false;
};

}  // namespace quendrix
