// The command line and environment of the till: the start address and the
// development switches. Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/build_config.h"

namespace quendrix {

struct HostOptions {
    // quendrix://…/?pair=CODE given as an argument; empty when none.
    QString startAddress;
    // Development builds only: --server URL or QUENDRIX_SERVER, the website address in place
    // of the built-in one (the stand-in website).
    QString server;
    // --data-dir DIR or QUENDRIX_DATA_DIR: where the store and preferences live.
    QString dataDir;
    // Development builds only: --screenshot-after-sync FILE, write a PNG of the window after
    // the first sync, then quit.
    QString screenshotAfterSync;
    // --report-first-frame: when the first frame of the home screen is drawn, print
    // "first-frame ms=N rss_kb=M" and quit (the cold-start benchmark reads it).
    bool reportFirstFrame = false;
    // The process's own arguments (without the program) minus a consumed start address,
    // for a restart.
    QStringList restartArguments;
    // A message for the user when the command line cannot be used.
    QString error;
};

// `arguments` without the program name; `env` looks up an environment variable. Without
// `developmentSwitches` (a release build) --server, QUENDRIX_SERVER and
// --screenshot-after-sync are not read: such arguments are passed on like any other, so no
// one can point a shipped till at another website from a shortcut or a link.
HostOptions parseHostOptions(const QStringList& arguments,
                             const std::function<QString(const char*)>& env,
                             bool developmentSwitches = build::kDevelopmentBuild);
HostOptions parseHostOptions(const QStringList& arguments);

// Where the store and the preferences live by default:
// %LOCALAPPDATA%\com.quendrix.pos.desktop, $XDG_DATA_HOME/com.quendrix.pos.desktop.
QString defaultDataDir();

}  // namespace quendrix
