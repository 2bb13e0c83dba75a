/*
 * Runs a callable to its end on a second thread with a chosen stack size while the caller blocks,
 * then rethrows whatever it threw on the caller's side. A Task on the caller's stack carries the
 * callable in and the exception out. Waiting for the thread to end orders those accesses, so no
 * lock is needed.
 */
#include "app/host/startup_thread.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace quendrix {

namespace {

struct Task {
    const std::function<void()>* work;
    std::exception_ptr error;
};

void runTask(Task* task) {
    try {
        (*task->work)();
    } catch (...) {
        // An exception leaving a thread's entry function would end the process, so it is kept for
        // the caller.
        task->error = std::current_exception();
    }
}

#ifdef _WIN32
unsigned __stdcall entry(void* arg) {
    runTask(static_cast<Task*>(arg));
    return 0;
}
#else
void* entry(void* arg) {
    runTask(static_cast<Task*>(arg));
    return nullptr;
}
#endif

}  // namespace

bool runOnStartupThread(const std::function<void()>& work, std::size_t stackBytes) {
    Task task{&work, nullptr};
#ifdef _WIN32
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, static_cast<unsigned>(stackBytes), entry,
                                                &task, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    // A refused stack size skips pthread_create; the attributes are released either way, and only
    // a created thread may be joined.
    const bool ok = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                    pthread_create(&thread, &attr, entry, &task) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) return false;
    pthread_join(thread, nullptr);
#endif
    if (task.error) std::rethrow_exception(task.error);
    return true;
}

void fatalStop(const char* message, const char* detail) {
    if (detail && *detail)
        std::fprintf(stderr, "Quendrix: %s: %s\n", message, detail);
    else
        std::fprintf(stderr, "Quendrix: %s\n", message);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

}  // namespace quendrix
