/*
 * Sorts each argument into an option, the start address or the list kept for a restart. Values
 * from the environment are set first, so a switch on the command line replaces them. The parser
 * never throws: a missing value is left in `error` for the caller to check.
 */
#include "app/host/host_options.h"

#include <functional>

#include "app/host/identity.h"
#include "core/platform/paths.h"

namespace quendrix {

HostOptions parseHostOptions(const QStringList& arguments,
                             const std::function<QString(const char*)>& env,
                             bool developmentSwitches) {
    HostOptions o;
    if (developmentSwitches) o.server = env("QUENDRIX_SERVER");
    o.dataDir = env("QUENDRIX_DATA_DIR");
    const QString scheme = QString::fromLatin1(identity::kUrlScheme) + QStringLiteral("://");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // True means the argument was dealt with, even when its value is missing. Both spellings
        // work: "--data-dir /a" also moves `i` past the value, while "--data-dir=/a" keeps what
        // follows the 10-character name and the equals sign, "/a".
        auto takeValue = [&](const QString& name, QString& into) {
            if (a == name) {
                if (i + 1 >= arguments.size()) {
                    o.error = name + QStringLiteral(" needs a value");
                    return true;
                }
                into = arguments[++i];
                o.restartArguments << a << into;
                return true;
            }
            if (a.startsWith(name + QLatin1Char('='))) {
                into = a.mid(name.size() + 1);
                o.restartArguments << a;
                return true;
            }
            return false;
        };
        if (developmentSwitches && takeValue(QStringLiteral("--server"), o.server)) continue;
        if (takeValue(QStringLiteral("--data-dir"), o.dataDir)) continue;
        if (developmentSwitches &&
            takeValue(QStringLiteral("--screenshot-after-sync"), o.screenshotAfterSync)) {
            continue;
        }
        if (a == QStringLiteral("--report-first-frame")) {
            // Not added to the restart arguments, so a restarted till does not report and quit
            // again.
            o.reportFirstFrame = true;
            continue;
        }
        if (a.startsWith(scheme, Qt::CaseInsensitive)) {
            // Only the first such address is taken; a further one falls through to the restart
            // arguments.
            if (o.startAddress.isEmpty()) {
                o.startAddress = a;  // consumed: a restart must not pair again
                continue;
            }
        }
        o.restartArguments << a;
    }
    while (o.server.endsWith(QLatin1Char('/'))) o.server.chop(1);
    return o;
}

HostOptions parseHostOptions(const QStringList& arguments) {
    return parseHostOptions(arguments, [](const char* name) { return qEnvironmentVariable(name); });
}

QString defaultDataDir() { return QString::fromStdString(pathToUtf8(appDataDir())); }

}  // namespace quendrix
