// The device's error log: faults that the till worked around by itself and that a
// maintainer should hear of, one line each ("<ISO time> <message>"), in the file
// "errors.log" beside the store file. Call from the thread that owns the store connection.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

std::filesystem::path errorLogPath(const LocalStore& store);

// Appends one line. A log that cannot be written is passed over: it never stops the work
// it reports on.
void logError(const LocalStore& store, std::string_view message);

}  // namespace quendrix
