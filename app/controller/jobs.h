// Runs slow work (network, a sync with its own store connection) on a small thread
// pool and hands the result back on the thread of a context object (the UI thread).
// Writes a person waits on (a bill) run on a lane of their own, so that they never queue
// behind network work. Create and call on the UI thread; the work functions run on pool
// threads.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quendrix {

class Jobs : public QObject {
    Q_OBJECT
    Q_PROPERTY(int running READ running NOTIFY runningChanged)

  public:
    explicit Jobs(QObject* parent = nullptr);
    ~Jobs() override;

    // Runs `work()` on the pool. Then, on `context`'s thread: `done(result)` (or
    // `done()` for void work) when it returned, `failed(exception_ptr)` when it threw.
    // Nothing is called back when `context` is gone by then.
    template <class Work, class Done, class Failed>
    void run(QObject* context, Work work, Done done, Failed failed) {
        runIn(m_pool, context, std::move(work), std::move(done), std::move(failed));
    }
    // The same on the store lane: one such job at a time, in the order they were started.
    template <class Work, class Done, class Failed>
    void runStoreWrite(QObject* context, Work work, Done done, Failed failed) {
        runIn(m_storePool, context, std::move(work), std::move(done), std::move(failed));
    }

    int running() const { return m_running; }
    // Blocks until every started job has finished (tests and shutdown only).
    void waitForDone();

  Q_SIGNALS:
    void runningChanged();

  private:
    void started();
    void finished();
    void post(QObject* context, std::function<void()> call);
    template <class Work, class Done, class Failed>
    void runIn(QThreadPool& pool, QObject* context, Work work, Done done, Failed failed);

    QThreadPool m_pool;
    QThreadPool m_storePool;
    int m_running = 0;
};

template <class Work, class Done, class Failed>
void Jobs::runIn(QThreadPool& pool, QObject* context, Work work, Done done, Failed failed) {
    started();
    QPointer<Jobs> self(this);
    QPointer<QObject> ctx(context);
    pool.start([self, ctx, work = std::move(work), done = std::move(done),
                failed = std::move(failed)]() mutable {
        using Result = std::invoke_result_t<Work&>;
        std::function<void()> reply;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                reply = [done = std::move(done)]() mutable { done(); };
            } else {
                auto result = std::make_shared<Result>(work());
                reply = [done = std::move(done), result]() mutable { done(std::move(*result)); };
            }
        } catch (...) {
            reply = [failed = std::move(failed), error = std::current_exception()]() mutable {
                failed(error);
            };
        }
        if (self) self->post(ctx, std::move(reply));
    });
}

}  // namespace quendrix
