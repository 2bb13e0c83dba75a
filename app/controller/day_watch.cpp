#include "app/controller/day_watch.h"

#include <QGuiApplication>
#include <algorithm>

#include "core/milk/milk_days.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"

namespace quendrix {

namespace {

QString dayNow() { return QString::fromStdString(localDay(nowMillis())); }

}  // namespace

DayWatch::DayWatch(QObject* parent) : QObject(parent), m_today(dayNow()) {
    // A long coarse timer may fire minutes early; the check then simply arms it again.
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::PreciseTimer);
    connect(&m_midnight, &QTimer::timeout, this, &DayWatch::check);
    // Back from sleep the window becomes active again: a day may have passed meanwhile.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) check();
                });
    }
}

void DayWatch::start() {
    m_started = true;
    arm();
}

void DayWatch::stop() {
    m_started = false;
    m_midnight.stop();
}

void DayWatch::arm() {
    const std::int64_t now = nowMillis();
    const LocalDateTime t = toLocal(now);
    const std::int64_t midnight = fromLocal(t.year, t.month, t.day + 1);
    // A little past midnight, so the clock reads the new day when the timer fires.
    const std::int64_t wait = std::clamp<std::int64_t>(midnight - now + 50, 50, 25 * 3600 * 1000);
    m_midnight.start(static_cast<int>(wait));
}

void DayWatch::check() {
    const QString today = dayNow();
    if (m_started) arm();
    if (today == m_today) return;
    const QString previous = m_today;
    m_today = today;
    Q_EMIT dayChanged(previous, today);
}

}  // namespace quendrix
