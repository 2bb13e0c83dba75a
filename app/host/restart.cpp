/*
 * Holds the restart arguments and the instance in function-local statics that main() fills at
 * start-up, and hostRestart() reads them later.
 */
#include "app/host/restart.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/host/single_instance.h"

namespace quendrix {

namespace {
QStringList& restartArguments() {
    static QStringList args;
    return args;
}

// Returned by reference so the setter can assign through it; the pointer is not owned, since the
// object lives in main().
SingleInstance*& restartInstance() {
    static SingleInstance* instance = nullptr;
    return instance;
}
}  // namespace

void setRestartArguments(const QStringList& arguments) { restartArguments() = arguments; }

void setRestartInstance(SingleInstance* instance) { restartInstance() = instance; }

bool hostRestart() {
    SingleInstance* instance = restartInstance();
    if (instance) instance->release();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), restartArguments())) {
        if (instance) instance->claim();  // this till stays, and keeps the folder
        return false;
    }
    // This only tells the event loop to end, so the caller still gets its result.
    QCoreApplication::exit(0);
    return true;
}

}  // namespace quendrix
