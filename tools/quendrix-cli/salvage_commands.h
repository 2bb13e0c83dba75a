// The commands of quendrix-cli that copy a store's content out and back: the daily copies
// (backup, backups, restore) and the way out of a damaged store (export, import). Each
// returns the exit status. Single-threaded.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/quendrix-cli/cli_options.h"

namespace quendrix::cli {

struct StoreCommand {
    const Options& options;
    std::ostream& out;
    std::ostream& err;
    std::string storePath;
};

int backupNow(const StoreCommand& command);
int listCopies(const StoreCommand& command);
int restoreCopy(const StoreCommand& command);
int exportUnsentTo(const StoreCommand& command);
int importUnsentFrom(const StoreCommand& command);

}  // namespace quendrix::cli
