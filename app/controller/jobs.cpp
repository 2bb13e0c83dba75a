#include "app/controller/jobs.h"

#include <QMetaObject>

namespace quendrix {

Jobs::Jobs(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(4);
    m_storePool.setMaxThreadCount(1);
}

Jobs::~Jobs() { waitForDone(); }

void Jobs::waitForDone() {
    m_storePool.waitForDone();
    m_pool.waitForDone();
}

void Jobs::started() {
    ++m_running;
    Q_EMIT runningChanged();
}

void Jobs::finished() {
    --m_running;
    Q_EMIT runningChanged();
}

// Called on a pool thread: queue the reply to the context's thread, then mark the
// job finished on this object's thread, after the reply has run.
void Jobs::post(QObject* context, std::function<void()> call) {
    QPointer<QObject> ctx(context);
    QMetaObject::invokeMethod(
        this,
        [this, ctx, call = std::move(call)]() mutable {
            // A reply that throws must not unwind through the event loop.
            try {
                if (ctx) call();
            } catch (const std::exception& e) {
                qWarning("a job's reply failed: %s", e.what());
            } catch (...) {
                qWarning("a job's reply failed");
            }
            finished();
        },
        Qt::QueuedConnection);
}

}  // namespace quendrix
