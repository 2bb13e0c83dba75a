// Ends this process and starts the same executable again with the process's own
// arguments (a consumed start address left out). UI thread only.
#pragma once

#include <QStringList>

namespace quendrix {

class SingleInstance;

// Remembers the arguments a restart passes on; the host sets them at start-up.
void setRestartArguments(const QStringList& arguments);
// The hold on the data folder, given up just before the new process starts so that it
// opens the till rather than handing over to this one (none: nothing to give up).
void setRestartInstance(SingleInstance* instance);
// Starts the new process, then quits the event loop. Returns false (and stays) when the
// new process could not be started.
bool hostRestart();

}  // namespace quendrix
