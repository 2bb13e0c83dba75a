#include "app/host/restart.h"

#include <QCoreApplication>
#include <QProcess>

namespace quendrix {

namespace {
QStringList& restartArguments() {
    static QStringList args;
    return args;
}
}  // namespace

void setRestartArguments(const QStringList& arguments) { restartArguments() = arguments; }

bool hostRestart() {
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), restartArguments()))
        return false;
    QCoreApplication::exit(0);
    return true;
}

}  // namespace quendrix
