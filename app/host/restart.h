// Ends this process and starts the same executable again with the process's own
// arguments (a consumed start address left out). UI thread only.
#pragma once

#include <QStringList>

namespace quendrix {

// Remembers the arguments a restart passes on; the host sets them at start-up.
void setRestartArguments(const QStringList& arguments);
// Starts the new process, then quits the event loop. Returns false (and stays) when the
// new process could not be started.
bool hostRestart();

}  // namespace quendrix
