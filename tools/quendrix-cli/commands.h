// The commands of quendrix-cli. Each returns the process exit status and prints its
// results on `out`, its failures on `err`. Single-threaded.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/quendrix-cli/cli_options.h"

namespace quendrix::cli {

enum Exit { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitOffline = 3, kExitRefused = 4 };

// The store file the app uses for this user, unless --store names another.
std::string defaultStorePath();

int runCommand(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quendrix::cli
